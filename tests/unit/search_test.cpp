#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/pinyin.h"

namespace kob {
namespace {

struct Member {
    const char* name;
    const char* phone;
};

bool Finds(const char* text, const Member& m) {
    return MemberSearchQuery(text).Matches(MakeMemberSearchKey(m.name), m.phone);
}

TEST(MemberSearch, KindOfText) {
    using Kind = MemberSearchQuery::Kind;
    EXPECT_EQ(MemberSearchQuery("").kind(), Kind::Empty);
    EXPECT_EQ(MemberSearchQuery("   ").kind(), Kind::Empty);
    EXPECT_EQ(MemberSearchQuery("5678").kind(), Kind::Phone);
    EXPECT_EQ(MemberSearchQuery(" 5678 ").kind(), Kind::Phone);
    EXPECT_EQ(MemberSearchQuery("ZS").kind(), Kind::Initials);
    EXPECT_EQ(MemberSearchQuery("张").kind(), Kind::Name);
    EXPECT_EQ(MemberSearchQuery("z3").kind(), Kind::Name);
}

TEST(MemberSearch, Cases) {
    const Member zhang{"张三", "13812345678"};
    const Member zeng{"曾小贤", "13900001111"};
    const Member shan{"单田芳", "13700002222"};
    const Member yue{"乐嘉", "13600003333"};
    const Member xie{"解缙", "13500004444"};
    const Member qiu{"仇英", "13400005555"};
    const Member rare{"李喆犇", "13300006666"};
    const Member latin{"Tom李", "18800007777"};
    const Member cao{"曹曾", "13100008888"};
    struct Case {
        const char* text;
        const Member& member;
        bool found;
    };
    const Case cases[] = {
        // digits: anywhere in the phone
        {"5678", zhang, true},
        {"138", zhang, true},
        {"1382", zhang, false},
        {"13812345678", zhang, true},
        {"138123456789", zhang, false},
        // letters: the initials of the name, case ignored, anywhere in them
        {"zs", zhang, true},
        {"ZS", zhang, true},
        {"Zs", zhang, true},
        {"s", zhang, true},
        {"sz", zhang, false},
        {"zsx", zhang, false},
        {"lzb", rare, true},
        {"zb", rare, true},
        {"toml", latin, true},
        // polyphonic surnames: the surname reading and the everyday one
        {"zxx", zeng, true},
        {"cxx", zeng, true},
        {"z", zeng, true},
        {"stf", shan, true},
        {"dtf", shan, true},
        {"yj", yue, true},
        {"lj", yue, true},
        {"xj", xie, true},
        {"jj", xie, true},
        {"qy", qiu, true},
        {"cy", qiu, true},
        // only the first character counts as a surname
        {"cz", cao, false},
        {"cc", cao, true},  // 曾 in running text: its everyday reading
        // Chinese text: the name contains it
        {"张", zhang, true},
        {"张三", zhang, true},
        {"三", zhang, true},
        {"张四", zhang, false},
        {"tom李", latin, true},
        {"TOM李", latin, true},
        // blanks around the text do not count
        {" zs ", zhang, true},
        // nothing typed finds nobody
        {"", zhang, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Finds(c.text, c.member), c.found) << c.text << " / " << c.member.name;
    }
}

TEST(MemberSearch, MemberWithoutNameOrPhone) {
    const Member empty{"", ""};
    EXPECT_FALSE(Finds("z", empty));
    EXPECT_FALSE(Finds("1", empty));
    EXPECT_FALSE(Finds("张", empty));
}

// The index of a whole list finds exactly the rows that the search of one
// member finds: across rows, in the rows changed after the load, in texts
// that hold a 0 byte, and in a list searched in parts side by side.
TEST(MemberSearch, IndexFindsWhatEachRowFinds) {
    const std::string zero_name("张\0三", 7);
    std::vector<std::pair<std::string, std::string>> members = {
        {"张三", "13812345678"},
        {"曾小贤", "13900001111"},
        {"单田芳", "13700002222"},
        {"曹曾", "13100008888"},
        {"Tom李", "18800007777"},
        {"", ""},
        {zero_name, "1380"},
        {"李四", std::string("13\0"
                             "8",
                             4)},
        {"乐嘉", "13600003333"},
    };
    // Enough rows for the parts: the same members again and again.
    const size_t base = members.size();
    for (size_t i = 0; members.size() < 600000; ++i) {
        members.push_back(members[i % base]);
    }
    MemberSearchIndex index;
    for (const auto& [name, phone] : members) {
        index.Add(MakeMemberSearchKey(name), phone);
    }
    // Renamed and given other phones after the load, one row twice.
    const std::vector<std::pair<size_t, std::pair<std::string, std::string>>> changes = {
        {0, {"曾国藩", "13511112222"}},    {3, {"王五", "1"}},
        {0, {"单雄信", "13899990000"}},    {599999, {"张\0", "12"}},
        {300000, {"赵六", "13812345678"}},
    };
    for (const auto& [row, member] : changes) {
        members[row] = member;
        index.Set(row, MakeMemberSearchKey(member.first), member.second);
    }
    std::vector<MemberSearchKey> keys;
    for (const auto& member : members) {
        keys.push_back(MakeMemberSearchKey(member.first));
    }
    const std::string zero_text("\0", 1);
    for (const std::string& text : std::vector<std::string>{
             "1",   "138", "3812", "0000", "z",  "zs",      "cxx",
             "zgf", "sxx", "dxx",  "c",    "cc", "toml",    "张",
             "三",  "曾",  "四",   "zz",   "",   zero_text, "13" + zero_text}) {
        SCOPED_TRACE(text);
        const MemberSearchQuery query(text);
        std::vector<int> expected;
        for (size_t r = 0; r < members.size(); ++r) {
            if (query.Matches(keys[r], members[r].second)) {
                expected.push_back(static_cast<int>(r));
            }
        }
        EXPECT_EQ(index.Matching(query), expected);
    }
}

}  // namespace
}  // namespace kob
