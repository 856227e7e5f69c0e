/*
 * Drives the members page: a load reads every listed member into a hidden spare list, and the
 * visible list shows the spare list's cells through a vector of spare row indexes, which a search
 * narrows. A search index and a card-to-spare-row map are built per load and patched as cells
 * change, and totals columns 3 to 8 are re-read per member and copied back into the spare row. One
 * panel serves both a new member and a recharge; a disabled name box marks recharge mode. Writes
 * run through program_.waits, which keeps an unsettled outcome under its card and tells it later.
 */
#include "members/members.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

#include "app/privileges.h"
#include "app/program.h"
#include "data/config.h"
#include "data/db.h"
#include "members/member_statements.h"
#include "members/member_totals.h"
#include "platform/core/datetime.h"
#include "platform/core/text.h"
#include "platform/gui/services.h"
#include "ui/layout.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/sort.h"

namespace kob {
namespace {

// Texts the operator sees.
constexpr const char* kCardEmpty = "会员卡号不能为空";
constexpr const char* kCardNotNumber = "会员卡号只能是数字";
constexpr const char* kNameEmpty = "会员姓名不能为空";
// Takings without a method cannot be matched to the till or a wallet.
constexpr const char* kPaymentMethodEmpty = "请选择充值方式";
constexpr const char* kCardTaken = "该会员卡号已经存在，请更换卡号";
constexpr const char* kMemberCreated = "新增会员成功";
constexpr const char* kMemberCreatedRecharged = "新增会员成功，充值成功";
constexpr const char* kMemberCreatedRechargeFailed = "新增会员成功，但充值失败，请为该会员重新充值";
constexpr const char* kRechargeDone = "充值成功";
constexpr const char* kRechargeZero = "充值金额不能为0";
constexpr const char* kRechargeFailed = "充值失败，请稍后重试";
// The server could not be reached to learn whether a write took effect.
constexpr const char* kRechargeUnknown = "网络异常，无法确认充值是否成功，请先查看充值记录再操作";
constexpr const char* kMemberCreatedRechargeUnknown =
    "新增会员成功，但无法确认充值是否成功，请先查看充值记录再操作";
constexpr const char* kMemberCreateFailed = "新增会员失败，请稍后重试";
constexpr const char* kMemberCreateUnknown = "网络异常，无法确认会员是否已添加，请刷新会员列表查看";
constexpr const char* kAddAnother = "会员添加成功，是否继续新增会员？";
constexpr const char* kTitleHint = "温馨提示";
constexpr const char* kEarlierRechargeDone = "之前未能确认的充值已成功：";
constexpr const char* kEarlierRechargeNotDone = "之前未能确认的充值未成功：";
constexpr const char* kEarlierMemberDone = "之前未能确认的新会员已添加：";
constexpr const char* kEarlierMemberNotDone = "之前未能确认的新会员未添加：";
constexpr const char* kMemberDeleteUnknown = "网络异常，无法确认会员是否已删除，请刷新会员列表查看";
constexpr const char* kRenameUnknown = "网络异常，无法确认姓名是否已修改，请刷新会员列表查看";
constexpr const char* kPhoneUnknown = "网络异常，无法确认手机号是否已修改，请刷新会员列表查看";
constexpr const char* kNoPermission = "您没有权限，请更换账号后使用";
constexpr const char* kNothingDone = "未进行操作";
constexpr const char* kMemberDeleted = "删除会员成功，卡号为：";
constexpr const char* kMemberDeletedName = "、会员姓名为：";
constexpr const char* kRenamePrompt = "请输入新的会员姓名";
constexpr const char* kRenameTitle = "修改姓名";
constexpr const char* kRenamed = "修改姓名成功";
constexpr const char* kPhonePrompt = "请输入新的手机号码";
constexpr const char* kPhoneTitle = "修改电话";
constexpr const char* kPhoneChanged = "修改电话成功";

}  // namespace

// row_number counts from 1 while MoveTo takes a 0-based index, so row 1 reads index 0. Every field
// is reassigned, so one record can be reused across rows after its strings were moved out, as
// LoadMemberList does.
void ReadMemberRow(data::RecordSet& set, MemberRecord& record, int row_number) {
    set.MoveTo(static_cast<uint64_t>(row_number - 1));
    record.user_id = set.Text("user_id");
    record.user_del = set.Text("user_del");
    record.user_name = set.Text("user_name");
    record.user_tel = set.Text("user_tel");
    record.user_key = set.Text("user_key");
    record.user_add = set.Text("user_add");
    record.user_wxid = set.Text("user_wxid");
    record.user_notes = set.Text("user_notes");
}

namespace {

// Compares first, so an equal text is never written again.
void SetCellIfChanged(ReportList& list, int row, int column, const std::string& text) {
    if (list.Cell(row, column) != text) {
        list.SetCell(row, column, text);
    }
}

}  // namespace

Members::Members(Program& program) : program_(program) {}

Members::~Members() = default;

// Hooks each widget event of the page to its handler; every handler captures this, so the Members
// object must outlive the window's events.
void Members::BindEvents() {
    auto& w = program_.window();
    w.按钮_会员管理->on_clicked = [this] { ShowMembersPage(); };
    w.编辑框_会员管理_搜索->on_text_changed = [this] { FilterMemberList(); };
    w.按钮_会员管理_搜索->on_clicked = [this] { ResetMemberSearch(); };
    w.按钮_新增会员->on_clicked = [this] { OpenNewMemberPanel(); };
    w.按钮_充值->on_clicked = [this] { OpenRechargePanel(); };
    auto& list = *w.超级列表框_会员管理_会员列表;
    list.on_current_row_changed = [this] { OnMemberListItemChanged(); };
    list.on_key_down = [this](int key, int state) { OnMemberListKeyDown(key, state); };
    list.on_right_click = [this] { ShowMemberMenu(); };
    list.on_column_click = [this](int column) { SortMemberList(column); };
    w.按钮_会员管理_新增会员_获取卡号->on_clicked = [this] { FillNextCardNumber(); };
    w.组合框_充值管理_充值方式->on_item_chosen = [this] { SaveDefaultPaymentMethod(); };
    w.编辑框_新增会员_充值金额->on_text_changed = [this] { OnRechargeAmountChanged(); };
    w.编辑框_新增会员_充值赠送->on_text_changed = [this] { OnRechargeBonusChanged(); };
    // The confirm and cancel buttons act on mouse down; the position and state arguments are
    // ignored.
    w.按钮_会员管理_新增会员_确定->on_left_button_down = [this](int, int, int) {
        ConfirmMemberPanel();
    };
    w.按钮_会员管理_新增会员_取消->on_left_button_down = [this](int, int, int) {
        CloseMemberPanel();
    };
    // Each tick redraws the current-member box from the selected row.
    w.时钟1->on_tick = [this] { RefreshCurrentMemberBox(); };
    // A member settled late (or a member that landed late) is read again,
    // with the search the operator typed kept.
    // A member whose write was settled late: its row is read again in
    // place, so a handler under way keeps its rows. A member that landed late
    // shows at the next load.
    program_.waits.on_member_changed = [this](const std::string& card) {
        // The selected row is re-read in place, and its spare row is copied only when that read
        // succeeded; any other card goes through RefreshMemberTotalsOfCard, which finds it in the
        // list or only in the spare list.
        const int row = SelectedMemberRow();
        if (row >= 0 &&
            program_.window().超级列表框_会员管理_会员列表->Cell(row, kMemberCard) == card) {
            if (RefreshSelectedMemberTotals()) {
                SyncSpareMemberList(true);
            }
        } else {
            RefreshMemberTotalsOfCard(card);
        }
    };
}

// Does nothing past hiding the loading bar until someone is logged in.
void Members::ShowMembersPage() {
    auto& w = program_.window();
    w.载入条->Hide();
    if (program_.LoggedIn == 0) {
        return;
    }
    w.选择夹1->SetCurrentPage(0);
    // Loads only when both the search box and the list are empty, so returning to the page keeps
    // the rows and search already shown. The refreshing flag set here makes SortMemberList ignore
    // column clicks.
    if (w.编辑框_会员管理_搜索->Text().empty() && w.超级列表框_会员管理_会员列表->RowCount() == 0) {
        program_.MemberListRefreshing = 1;
        ReloadMemberList();
    }
}

// Totals are asked for only after a successful load; on a failed one the refreshing flag is
// cleared here, or sorting would stay blocked.
void Members::ReloadMemberList() {
    if (LoadMemberList()) {
        RefreshAllMemberTotals();
    } else {
        program_.MemberListRefreshing = 0;
    }
}

// Gives -1 when no main window exists, which every caller treats as no selected row.
int Members::SelectedMemberRow() const {
    return program_.main_window ? program_.window().超级列表框_会员管理_会员列表->SelectedRow()
                                : -1;
}

// Rows are gathered first and both lists are cleared only after the read succeeded, so a failed
// read leaves the previous rows and the index on screen.
bool Members::LoadMemberList() {
    auto& w = program_.window();
    auto& list = *w.超级列表框_会员管理_会员列表;
    auto& spare = *w.超级列表框_会员管理_会员列表备用;
    const std::string sql = MemberListQuery(w.选择框_新纪录在最前->Ticked());
    std::vector<std::vector<std::string>> rows;
    const bool read = program_.waits.ReadWhileWaiting(*w.载入条_会员, [&] {
        auto session = program_.db.Acquire();
        const data::ReadStatus found = session.RunQuery(sql);
        // The reported count is capped at INT32_MAX because rows are counted in int32_t.
        const auto n = static_cast<int32_t>(std::min<int64_t>(found.count, INT32_MAX));
        rows.reserve(static_cast<size_t>(n));
        MemberRecord record;
        for (int32_t r = 1; r <= n; ++r) {
            ReadMemberRow(session.SharedRecordSet(), record, r);
            // Sized to all nine columns, so the totals columns 3 to 8 start empty until the totals
            // arrive.
            std::vector<std::string> cells(kMemberColumns);
            cells[kMemberCard] = std::move(record.user_id);
            cells[kMemberName] = std::move(record.user_name);
            cells[kMemberPhone] = std::move(record.user_tel);
            rows.push_back(std::move(cells));
        }
        // The shared record set is freed before the session goes back.
        session.FreeSharedRecordSet();
        return !found.Failed();
    });
    if (!read) {
        program_.waits.TellReadFailed();
        return false;
    }
    list.DeleteAllRows();
    spare.DeleteAllRows();
    totals_.NewLoad();
    spare.AddRows(std::move(rows));
    // The same cells: the list sees the spare list's until it writes a column.
    std::vector<int> every_row(static_cast<size_t>(spare.RowCount()));
    std::iota(every_row.begin(), every_row.end(), 0);
    // Indexes 0 to n-1 show every spare row in the spare list's order.
    list.AddRowsFrom(spare, every_row);
    // Must follow AddRows: the index positions are the spare row numbers just added.
    RebuildSpareIndex();
    return true;
}

// Position r of search_index_ stands for spare row r, keyed on the name's search key and the
// phone, which is what FilterMemberList's matches rely on.
void Members::RebuildSpareIndex() {
    auto& spare = *program_.window().超级列表框_会员管理_会员列表备用;
    const int n = spare.RowCount();
    search_index_.Clear();
    search_index_.Reserve(static_cast<size_t>(n), 24);
    spare_row_of_card_.clear();
    spare_row_of_card_.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        search_index_.Add(MakeMemberSearchKey(spare.CellView(r, kMemberName)),
                          spare.CellView(r, kMemberPhone));
        // With a card listed twice, later rows are dropped by emplace, so SpareRowOfCard always
        // gives the earliest spare row.
        spare_row_of_card_.emplace(spare.Cell(r, kMemberCard), r);  // keeps the first
    }
}

// Replaces the key at the same position, so the index stays aligned with spare rows; an
// out-of-range row is ignored.
void Members::UpdateSearchKey(int spare_row) {
    const auto& spare = *program_.window().超级列表框_会员管理_会员列表备用;
    if (spare_row >= 0 && spare_row < spare.RowCount()) {
        search_index_.Set(static_cast<size_t>(spare_row),
                          MakeMemberSearchKey(spare.CellView(spare_row, kMemberName)),
                          spare.CellView(spare_row, kMemberPhone));
    }
}

// -1 for a card not in the spare list.
int Members::SpareRowOfCard(const std::string& card) const {
    auto it = spare_row_of_card_.find(card);
    return it == spare_row_of_card_.end() ? -1 : it->second;
}

void Members::RefreshAllMemberTotals() {
    totals_.RefreshAll();
}

// With no selected row, -1 is passed and RefreshMemberRowTotals returns true without reading.
bool Members::RefreshSelectedMemberTotals(bool asked_by_checkout_fill) {
    return RefreshMemberRowTotals(SelectedMemberRow(), asked_by_checkout_fill);
}

// Linear scan of the visible list; an empty card matches no row, so row stays -1.
void Members::RefreshMemberTotalsOfCard(const std::string& card) {
    auto& w = program_.window();
    const auto& list = *w.超级列表框_会员管理_会员列表;
    int row = -1;
    for (int r = 0, n = list.RowCount(); r < n && !card.empty(); ++r) {
        if (list.CellView(r, kMemberCard) == card) {
            row = r;
            break;
        }
    }
    // The selected row is left alone here.
    if (row >= 0 && row == SelectedMemberRow()) {
        return;
    }
    const int spare_row = SpareRowOfCard(card);
    auto& spare = *w.超级列表框_会员管理_会员列表备用;
    // A visible row is re-read into the list, and then its six total cells are copied to its spare
    // row, if it has one.
    if (row >= 0) {
        RefreshMemberRowTotals(row, false);
        if (spare_row >= 0) {
            for (int c = kMemberPayCount; c < kMemberColumns; ++c) {
                SetCellIfChanged(spare, spare_row, c, list.Cell(row, c));
            }
        }
        return;
    }
    // Hidden by a search: its spare row is what the list shows again once
    // the search is cleared.
    if (spare_row < 0 || ToInt32(card) == 0) {
        return;
    }
    if (const auto texts = ReadTotalsTexts(card)) {
        for (int c = kMemberPayCount; c < kMemberColumns; ++c) {
            SetCellIfChanged(spare, spare_row, c,
                             (*texts)[static_cast<size_t>(c - kMemberPayCount)]);
        }
    }
}

// Gives nullopt only when the read failed, after telling the operator. A card that is not a whole
// number gives an empty statement, so pay and cost stay zero and the texts are empty counts with a
// balance of 0. Example: pay total 500 and cost money 120 give cells "500" and "120" and a balance
// of "380".
std::optional<TotalsTexts> Members::ReadTotalsTexts(const std::string& card) {
    PayTotals pay;
    CostTotals cost;
    // The card stands bare in the statement: a text that is not a whole
    // number has none, and its totals count as 0.
    if (const std::string sql = MemberTotalsQuery(card); !sql.empty()) {
        // Both sums in one statement on the shared connection: one wait for
        // the server, no connect.
        const bool read = program_.waits.ReadWhileWaiting(*program_.window().载入条_会员, [&] {
            auto session = program_.db.Acquire();
            const data::RecordSet set = session.Query(sql);
            if (set.Failed()) {
                return false;
            }
            // No row means the member has no records: the zero sums stand.
            if (set.RowCount() > 0) {
                pay = ReadPayTotals(set);
                cost = ReadCostTotals(set);
            }
            return true;
        });
        if (!read) {
            program_.waits.TellReadFailed();
            return std::nullopt;
        }
    }
    TotalsTexts texts;
    SetTotalsTexts(texts, &pay, &cost);
    // The texts are handed to totals_ under the card's number as well as returned.
    totals_.KeepRefreshed(ToInt32(card), texts);
    return texts;
}

// Returns false only when a read failed. It returns true at once for no row, for a card that reads
// as 0, and for a checkout fill that asks while a refill is under way.
bool Members::RefreshMemberRowTotals(int row, bool asked_by_checkout_fill) {
    if (row < 0 || (asked_by_checkout_fill && refilling_after_refresh_)) {
        return true;
    }
    auto& w = program_.window();
    auto& list = *w.超级列表框_会员管理_会员列表;
    {
        const std::string card = list.Cell(row, kMemberCard);
        if (ToInt32(card) == 0) {
            return true;
        }
        const auto texts = ReadTotalsTexts(card);
        if (!texts) {
            return false;
        }
        for (int c = kMemberPayCount; c < kMemberColumns; ++c) {
            list.SetCell(row, c, (*texts)[static_cast<size_t>(c - kMemberPayCount)]);
        }
    }
    // When the quick checkout panel shows the selected member, its balance box takes the new
    // balance and the panel is filled again. refilling_after_refresh_ is set around that fill, so
    // a refresh the fill asks for with asked_by_checkout_fill returns straight away instead of
    // recursing.
    if (row == SelectedMemberRow() && w.外形框_快速消费->Visible() && !asked_by_checkout_fill) {
        w.编辑框_快速消费_现有余额->SetText(list.Cell(row, kMemberBalance));
        if (open_checkout_panel) {
            refilling_after_refresh_ = true;
            open_checkout_panel();
            refilling_after_refresh_ = false;
        }
    }
    return true;
}

// Copies columns 1 to 8 of a visible row to the spare row of the same card; the card column is the
// key and is never copied. The search key is rebuilt only when the name or phone changed.
void Members::SyncSpareMemberList(bool selected_only) {
    auto& w = program_.window();
    auto& list = *w.超级列表框_会员管理_会员列表;
    auto& spare = *w.超级列表框_会员管理_会员列表备用;
    auto copy_row = [&](int row) {
        const int target = SpareRowOfCard(list.Cell(row, kMemberCard));
        if (target < 0) {
            return;
        }
        bool searched_changed = false;
        for (int c = kMemberName; c < kMemberColumns; ++c) {
            const std::string& text = list.Cell(row, c);
            if (spare.Cell(target, c) != text) {
                searched_changed |= c == kMemberName || c == kMemberPhone;
                spare.SetCell(target, c, text);
            }
        }
        if (searched_changed) {
            UpdateSearchKey(target);
        }
    };
    if (selected_only) {
        const int row = SelectedMemberRow();
        if (row >= 0) {
            copy_row(row);
        }
        return;
    }
    for (int r = 0, n = list.RowCount(); r < n; ++r) {
        copy_row(r);
    }
}

// Hides the box when nothing is selected. The balance cell is parsed and written back as an
// integer text.
void Members::RefreshCurrentMemberBox() {
    auto& w = program_.window();
    const int row = SelectedMemberRow();
    if (row < 0) {
        w.外形框_当前用户->Hide();
        return;
    }
    const auto& list = *w.超级列表框_会员管理_会员列表;
    w.外形框_当前用户->Show();
    w.编辑框_全局_姓名->SetText(list.Cell(row, kMemberName));
    w.编辑框_全局_卡号->SetText(list.Cell(row, kMemberCard));
    w.编辑框_全局_余额->SetText(IntText(ToInt64(list.Cell(row, kMemberBalance))));
}

// A new selection refills whichever panel is open. An open new-member panel is turned into a
// recharge panel for the selected member.
void Members::OnMemberListItemChanged() {
    auto& w = program_.window();
    if (w.外形框_快速消费->Visible() && open_checkout_panel) {
        open_checkout_panel();
    }
    if (w.外形框_新增会员->Visible()) {
        OpenRechargePanel();
    }
}

// Unticks refresh-on-close, so closing reloads the list only after CreateMember stored a member
// and ticked it. The boxes that recharge mode disabled are enabled again, which takes the panel
// out of recharge mode.
void Members::OpenNewMemberPanel() {
    auto& w = program_.window();
    w.选择框_关闭时刷新用户列表->SetTicked(false);
    w.外形框_快速消费->Hide();
    w.编辑框_新增会员_卡号->SetDisabled(false);
    w.编辑框_新增会员_姓名->SetDisabled(false);
    w.编辑框_新增会员_手机号->SetDisabled(false);
    w.按钮_会员管理_新增会员_获取卡号->SetDisabled(false);
    w.标签_充值信息提示->SetCaption("");
    w.编辑框_新增会员_姓名->SetText("");
    w.编辑框_新增会员_手机号->SetText("");
    w.日期框_充值管理_自定义时间->SetValue(program_.clock.Now());
    w.组合框_充值管理_充值方式->SetText(
        data::ReadConfig(data::kSectionRecharge, data::kKeyDefaultPaymentMethod));
    auto& panel = *w.外形框_新增会员;
    const auto& button = *w.按钮_新增会员;
    panel.SetLeft(button.Left());
    panel.SetTop(layout::PanelTopBelow(button));
    panel.Show();
    panel.BringToFront();
    w.编辑框_新增会员_姓名->Focus();
    // The card number comes from the server last; if that read fails, the card box is left empty.
    FillNextCardNumber();
}

// Totals are re-read before the panel opens, and a failed read keeps it closed. Disabling the name
// box marks recharge mode for ConfirmMemberPanel and ForPanelsOfMember.
void Members::OpenRechargePanel() {
    auto& w = program_.window();
    w.外形框_快速消费->Hide();
    const int row = SelectedMemberRow();
    if (row < 0) {
        return;
    }
    if (!RefreshSelectedMemberTotals()) {
        return;
    }
    const auto& list = *w.超级列表框_会员管理_会员列表;
    const std::string card = list.Cell(row, kMemberCard);
    const std::string name = list.Cell(row, kMemberName);
    if (card.empty()) {
        return;
    }
    auto& panel = *w.外形框_新增会员;
    const auto& button = *w.按钮_充值;
    panel.SetLeft(button.Left());
    panel.SetTop(layout::PanelTopBelow(button));
    panel.Show();
    panel.BringToFront();
    w.编辑框_新增会员_充值金额->SetText("");
    w.编辑框_新增会员_充值赠送->SetText("");
    w.组合框_充值管理_充值方式->SetText(
        data::ReadConfig(data::kSectionRecharge, data::kKeyDefaultPaymentMethod));
    w.日期框_充值管理_自定义时间->SetValue(program_.clock.Now());
    w.编辑框_新增会员_卡号->SetText(card);
    w.编辑框_新增会员_姓名->SetText(name);
    w.编辑框_新增会员_手机号->SetText(list.Cell(row, kMemberPhone));
    w.编辑框_新增会员_卡号->SetDisabled(true);
    w.编辑框_新增会员_姓名->SetDisabled(true);
    w.编辑框_新增会员_手机号->SetDisabled(true);
    w.按钮_会员管理_新增会员_获取卡号->SetDisabled(true);
    w.编辑框_新增会员_充值金额->Focus();
}

// The method chosen becomes the default that both panel openers read back.
void Members::SaveDefaultPaymentMethod() {
    data::WriteConfig(data::kSectionRecharge, data::kKeyDefaultPaymentMethod,
                      program_.window().组合框_充值管理_充值方式->Text());
}

bool Members::FillNextCardNumber() {
    auto& w = program_.window();
    data::RecordSet set = program_.waits.ReadWhileWaiting(*w.载入条_会员, [&] {
        auto session = program_.db.Acquire();
        return session.Query(NextCardNumberQuery());
    });
    // The card box is cleared so a number fetched for an earlier panel cannot be reused.
    if (set.Failed()) {
        w.编辑框_新增会员_卡号->SetText("");  // no number of an earlier panel offered
        program_.waits.TellReadFailed();
        return false;
    }
    // An empty result leaves the card box empty.
    w.编辑框_新增会员_卡号->SetText(set.RowCount() > 0 ? set.Text("next_id") : std::string());
    return true;
}

// Both boxes are parsed as int32_t and added as int64_t, so two maximal values cannot overflow.
// Example: amount "100" and bonus "20" show 120.
void Members::OnRechargeAmountChanged() {
    auto& w = program_.window();
    const int64_t sum = int64_t{ToInt32(w.编辑框_新增会员_充值金额->Text())} +
                        ToInt32(w.编辑框_新增会员_充值赠送->Text());
    w.标签_充值信息提示->SetCaption("充值后可用余额:" + IntText(sum) + "元");
}

void Members::OnRechargeBonusChanged() {
    OnRechargeAmountChanged();
}

// Only the amount decides: in recharge mode a zero amount is refused, and for a new member it
// means no first recharge, whatever bonus was typed.
void Members::ConfirmMemberPanel() {
    auto& w = program_.window();
    const bool recharge_mode = w.编辑框_新增会员_姓名->Disabled();
    const bool zero_amount = ToInt32(w.编辑框_新增会员_充值金额->Text()) == 0;
    if (recharge_mode) {
        if (zero_amount) {
            program_.ShowBalloonTip(kRechargeZero);  // "0.5" counts as 0
            return;
        }
        RechargeMember();
        return;
    }
    CreateMember(!zero_amount);
}

// pay_money and pay_give are stored as typed, while pay_total is their integer sum; the time comes
// from the custom date box, not the clock.
data::Result Members::InsertRecharge(const std::string& card, const std::string& name) {
    auto& w = program_.window();
    RechargeRecord record;
    record.pay_time =
        FormatDateTimeText(w.日期框_充值管理_自定义时间->Value(), "yyyy-MM-dd ", "hh:mm:ss", true);
    record.pay_money = w.编辑框_新增会员_充值金额->Text();
    record.pay_give = w.编辑框_新增会员_充值赠送->Text();
    record.pay_total = IntText(int64_t{ToInt32(record.pay_money)} + ToInt32(record.pay_give));
    record.pay_method = w.组合框_充值管理_充值方式->Text();
    record.pay_notes = "";
    record.pay_del = "0";
    record.user_id = card;
    record.user_name = name;
    record.boss_id = program_.CurrentOperator.boss_id;
    record.boss_name = program_.CurrentOperator.boss_name;
    const data::Write write = RechargeInsertWrite(record);
    data::Result result = program_.waits.WriteWhileWaiting(*w.载入条_会员, [&] {
        auto session = program_.db.Acquire();
        return session.Write(write);
    });
    // An outcome the server did not confirm is kept under the card with both messages, to be told
    // once it settles.
    if (result.unsettled) {
        const std::string what = card + " " + name + " " + record.pay_money + "元";
        program_.waits.KeepUnsettled({write, *result.unsettled, card, kEarlierRechargeDone + what,
                                      kEarlierRechargeNotDone + what, nullptr});
    }
    return result;
}

// Returns true whenever the card had an unsettled write on entry, even if settling just ended it,
// so the operator must press again after reading the outcome.
bool Members::WaitsForAnEarlierWrite(const std::string& card) {
    if (!program_.waits.HasUnsettled(card)) {
        return false;
    }
    // The server may answer again by now. Once the earlier outcome is told,
    // the operator decides afresh: a second press may have been a retry.
    program_.waits.SettleUnsettled(*program_.window().载入条_会员);
    if (program_.waits.HasUnsettled(card)) {
        program_.ShowBalloonTip(ServerWaits::kStillSettling);
    }
    return true;
}

// Checks run in order: card present, card a positive whole number, name present, payment method
// when recharging, no unsettled write for the card, and no member holding the card; only then is
// the insert sent.
void Members::CreateMember(bool with_first_recharge) {
    auto& w = program_.window();
    const std::string card = w.编辑框_新增会员_卡号->Text();
    const std::string name = w.编辑框_新增会员_姓名->Text();
    const std::string phone = w.编辑框_新增会员_手机号->Text();
    if (card.empty()) {
        program_.ShowBalloonTip(kCardEmpty);
        return;
    }
    // The card stands bare in the duplicate check, so it must be a number.
    if (!IsWholeNumber(card) || ToInt32(card) <= 0) {
        program_.ShowBalloonTip(kCardNotNumber);
        return;
    }
    if (name.empty()) {
        program_.ShowBalloonTip(kNameEmpty);
        return;
    }
    if (with_first_recharge && !PaymentMethodChosen()) {
        return;
    }
    if (WaitsForAnEarlierWrite(card)) {
        return;  // this desk's own member may be landing under the card
    }
    const data::ReadStatus found = program_.waits.ReadWhileWaiting(*w.载入条_会员, [&] {
        auto session = program_.db.Acquire();
        const data::ReadStatus rows = session.RunQuery(MemberOfCardQuery(card));
        session.FreeSharedRecordSet();
        return rows;
    });
    if (found.Failed()) {
        program_.waits.TellReadFailed();  // nothing is stored without the check
        return;
    }
    // Any row under the card refuses the new member.
    if (found.count > 0) {
        program_.ShowBalloonTip(kCardTaken);
        return;
    }
    // The optional hook runs after every check passed and just before the insert is sent.
    if (before_member_insert) {
        before_member_insert();
    }
    // The card is a whole number: checked above.
    const std::optional<data::Write> write = MemberInsertWrite(card, name, phone);
    // The insert runs on the shared session.
    const data::Result inserted = program_.waits.WriteWhileWaiting(*w.载入条_会员, [&] {
        auto session = program_.db.Acquire();
        session.GetDbConnection();
        return session.Write(*write);
    });
    // Nothing was stored unless it says done; the panel keeps what was typed.
    if (inserted.DuplicateKey()) {
        program_.ShowBalloonTip(kCardTaken);  // taken by another desk meanwhile
        return;
    }
    // An unconfirmed insert is kept with both outcomes; the messages mention the first recharge,
    // which the failure return below keeps from being sent.
    if (inserted.unsettled) {
        // Its first recharge is never sent: told with the member's outcome.
        const std::string who = card + " " + name;
        const std::string money = w.编辑框_新增会员_充值金额->Text();
        const std::string first =
            with_first_recharge ? "，首次充值" + money + "元未存入，请为其重新充值" : "";
        program_.waits.KeepUnsettled(
            {*write, *inserted.unsettled, card, kEarlierMemberDone + who + first,
             kEarlierMemberNotDone + who +
                 (with_first_recharge ? "，首次充值" + money + "元也未存入" : ""),
             nullptr});
    }
    // Covers both failure and an unknown outcome.
    if (!inserted) {
        program_.ShowBalloonTip(inserted.Unknown() ? kMemberCreateUnknown : kMemberCreateFailed);
        return;
    }
    // The recharge is sent only once the member is stored, and its own three outcomes choose the
    // tip.
    if (with_first_recharge) {
        const data::Result recharged = InsertRecharge(card, name);
        program_.ShowBalloonTip(recharged             ? kMemberCreatedRecharged
                                : recharged.Unknown() ? kMemberCreatedRechargeUnknown
                                                      : kMemberCreatedRechargeFailed);
    } else {
        program_.ShowBalloonTip(kMemberCreated);
    }
    // Ticked, so closing the panel later reloads the list with the new member.
    w.选择框_关闭时刷新用户列表->SetTicked(true);
    // Ok keeps the panel open with a fresh card number; otherwise the panel closes and the list
    // reloads.
    if (program_.dialogs.Message(kAddAnother, kTitleHint, MessageButtons::OkCancel,
                                 MessageIcon::Question) == Answer::Ok) {
        // Ready for the next member; no money is carried over.
        w.编辑框_新增会员_姓名->SetText("");
        w.编辑框_新增会员_手机号->SetText("");
        w.编辑框_新增会员_充值金额->SetText("");
        w.编辑框_新增会员_充值赠送->SetText("");
        w.标签_充值信息提示->SetCaption("");
        w.日期框_充值管理_自定义时间->SetValue(program_.clock.Now());
        FillNextCardNumber();
        w.编辑框_新增会员_姓名->Focus();
        return;
    }
    w.外形框_新增会员->Hide();
    ReloadMemberList();
}

// An empty payment method is refused with a tip.
bool Members::PaymentMethodChosen() {
    if (!program_.window().组合框_充值管理_充值方式->Text().empty()) {
        return true;
    }
    program_.ShowBalloonTip(kPaymentMethodEmpty);
    return false;
}

// The card and name are read from the panel's disabled boxes, not from the list.
void Members::RechargeMember() {
    auto& w = program_.window();
    if (!PaymentMethodChosen()) {
        return;
    }
    if (WaitsForAnEarlierWrite(w.编辑框_新增会员_卡号->Text())) {
        return;
    }
    const data::Result recharged =
        InsertRecharge(w.编辑框_新增会员_卡号->Text(), w.编辑框_新增会员_姓名->Text());
    // An unknown outcome also closes the panel; the kept write tells the result later.
    if (recharged.Unknown()) {
        // Closed, so that a second press cannot store it twice.
        program_.ShowBalloonTip(kRechargeUnknown);
        w.外形框_新增会员->Hide();
        return;
    }
    // A failed recharge leaves the panel open with what was typed.
    if (!recharged) {
        program_.ShowBalloonTip(kRechargeFailed);
        return;
    }
    // The selected row is the recharged member, since a row change reopens the panel, so its
    // totals are re-read and copied to the spare list.
    program_.ShowBalloonTip(kRechargeDone);
    w.外形框_新增会员->Hide();
    RefreshSelectedMemberTotals();
    SyncSpareMemberList(true);
}

// Reloads only when a member was created since the panel opened.
void Members::CloseMemberPanel() {
    auto& w = program_.window();
    w.外形框_新增会员->Hide();
    if (w.选择框_关闭时刷新用户列表->Ticked()) {
        ReloadMemberList();
    }
}

// Clears the search and reloads the whole list, with sorting blocked meanwhile.
void Members::ResetMemberSearch() {
    program_.window().编辑框_会员管理_搜索->SetText("");
    program_.MemberListRefreshing = 1;
    ReloadMemberList();
}

// Matches are spare row numbers; the spare list marks them, and the visible list becomes a view of
// those rows.
void Members::FilterMemberList() {
    auto& w = program_.window();
    auto& list = *w.超级列表框_会员管理_会员列表;
    auto& spare = *w.超级列表框_会员管理_会员列表备用;
    const MemberSearchQuery query(w.编辑框_会员管理_搜索->Text());
    std::vector<int> matches = search_index_.Matching(query);
    // Rows the spare list no longer has (none unless a load failed midway).
    while (!matches.empty() && matches.back() >= spare.RowCount()) {
        matches.pop_back();
    }
    // The spare list marks the matching members. The visible rows are the
    // spare list's cells seen through the matches, not copies of them.
    spare.SetRowsSelected(matches);
    list.SetRowsFrom(spare, matches);
}

// Menu choices other than the three member actions do nothing.
void Members::ShowMemberMenu() {
    switch (menus::PopUp(program_.dialogs, menus::k会员操作)) {
        case menus::k删除会员:
            DeleteMember();
            break;
        case menus::k修改姓名:
            RenameMember();
            break;
        case menus::k修改电话:
            ChangeMemberPhone();
            break;
        default:
            break;
    }
}

// Clicks are ignored while a reload is under way. Name and phone sort as text, every other column
// as a number.
void Members::SortMemberList(int column) {
    if (program_.MemberListRefreshing == 1) {
        return;
    }
    const int32_t kind =
        (column == kMemberName || column == kMemberPhone) ? kSortText : kSortNumber;
    SortListByColumn(program_, *program_.window().超级列表框_会员管理_会员列表, column, kind);
}

// Only the Delete key acts, and only for a privileged operator; other keys are ignored.
void Members::OnMemberListKeyDown(int key_code, int /*key_state*/) {
    if (key_code == kKeyDelete && IsPrivilegedOperator(program_)) {
        DeleteMember();
    }
}

// Unlike the key path, a menu choice from an operator without the privilege gets a message.
void Members::DeleteMember() {
    if (!IsPrivilegedOperator(program_)) {
        program_.dialogs.Message(kNoPermission, "", MessageButtons::Ok, MessageIcon::None);
        return;
    }
    const int row = SelectedMemberRow();
    if (row < 0) {
        return;
    }
    const auto& list = *program_.window().超级列表框_会员管理_会员列表;
    const std::string card = list.Cell(row, kMemberCard);
    const std::string name = list.Cell(row, kMemberName);
    // An empty card, or a refused confirmation, ends here without a write.
    if (card.empty() || !DangerConfirmation(program_)) {
        return;
    }
    data::Result deleted;
    // A card that is not a whole number builds no write, so deleted stays default-constructed. The
    // deletion runs on a private connection.
    if (const auto write = MemberDeletionWrite(card)) {
        deleted = program_.waits.WriteWhileWaiting(*program_.window().载入条_会员, [&] {
            data::PrivateConnection connection;
            return connection.Write(*write);
        });
    }
    if (deleted.Unknown()) {
        program_.ShowBalloonTip(kMemberDeleteUnknown);
        return;
    }
    if (!deleted) {
        return;  // a failed deletion ends silently
    }
    // Open panels of the deleted member are closed before the list is reset and reloaded.
    ClosePanelsOfMember(card);
    program_.ShowBalloonTip(kMemberDeleted + card + kMemberDeletedName + name);
    ResetMemberSearch();
}

// After a stored rename the open panels of the member are filled again, since they hold the old
// name.
void Members::RenameMember() {
    static const MemberTextChange kRename = {
        .column = kMemberName,
        .prompt = kRenamePrompt,
        .title = kRenameTitle,
        .max_chars = layout::kNameChars,
        .refuse_empty = true,
        .unknown = kRenameUnknown,
        .done = kRenamed,
        .write = [](const std::string& card, const std::string& old_name,
                    const std::string& new_name) {
            return MemberRenameWrite(card, old_name, new_name);
        }};
    if (const auto card = ChangeMemberText(kRename)) {
        RefillPanelsOfMember(*card);
    }
}

// Returns the card only when the write was stored; every refusal, cancel or failure gives nullopt.
// An operator without the privilege is refused silently.
std::optional<std::string> Members::ChangeMemberText(const MemberTextChange& change) {
    if (!IsPrivilegedOperator(program_)) {
        return std::nullopt;
    }
    const int row = SelectedMemberRow();
    if (row < 0) {
        return std::nullopt;
    }
    auto& list = *program_.window().超级列表框_会员管理_会员列表;
    const std::string card = list.Cell(row, kMemberCard);
    const std::string old_text = list.Cell(row, change.column);
    if (card.empty()) {
        return std::nullopt;
    }
    const auto typed =
        program_.dialogs.Input(change.prompt, change.title, old_text, false, change.max_chars);
    // A cancelled dialog and an unchanged text both count as nothing done.
    if (!typed || *typed == old_text) {
        program_.ShowBalloonTip(kNothingDone);
        return std::nullopt;
    }
    // The tip for an empty text is the empty-name tip.
    if (change.refuse_empty && typed->empty()) {
        program_.ShowBalloonTip(kNameEmpty);
        return std::nullopt;
    }
    if (!DangerConfirmation(program_)) {
        return std::nullopt;
    }
    data::Result changed;
    // The old text goes to the write too; a rename uses it to find the records that carry the old
    // name.
    if (const auto write = change.write(card, old_text, *typed)) {
        changed = program_.waits.WriteWhileWaiting(*program_.window().载入条_会员, [&] {
            data::PrivateConnection connection;
            return connection.Write(*write);
        });
    }
    if (changed.Unknown()) {
        program_.ShowBalloonTip(change.unknown);
        return std::nullopt;
    }
    if (!changed) {
        return std::nullopt;
    }
    // Only the list cell is set here; SyncSpareMemberList copies it to the spare row and refreshes
    // the search key.
    list.SetCell(row, change.column, *typed);
    SyncSpareMemberList(true);
    program_.ShowBalloonTip(change.done);
    return card;
}

// A panel counts as the member's only when its card box holds this card; a new-member panel, whose
// name box is enabled, is never matched.
void Members::ForPanelsOfMember(const std::string& card, const std::function<void()>& on_recharge,
                                const std::function<void()>& on_checkout) {
    auto& w = program_.window();
    // A disabled name box marks recharge mode; a new-member panel works on no member.
    if (w.外形框_新增会员->Visible() && w.编辑框_新增会员_姓名->Disabled() &&
        w.编辑框_新增会员_卡号->Text() == card) {
        on_recharge();
    }
    if (w.外形框_快速消费->Visible() && w.编辑框_快速消费_卡号->Text() == card) {
        on_checkout();
    }
}

// Both panels of the member are hidden, discarding what was typed in them.
void Members::ClosePanelsOfMember(const std::string& card) {
    auto& w = program_.window();
    ForPanelsOfMember(
        card, [&w] { w.外形框_新增会员->Hide(); }, [&w] { w.外形框_快速消费->Hide(); });
}

// The recharge panel reopens for the selected row; the checkout panel is refilled through its
// callback when one is set.
void Members::RefillPanelsOfMember(const std::string& card) {
    // The same fill as a change of the selected row: what was typed for the
    // old name starts over, so nothing is stored under it.
    ForPanelsOfMember(
        card, [this] { OpenRechargePanel(); },
        [this] {
            if (open_checkout_panel) {
                open_checkout_panel();
            }
        });
}

// A changed phone reaches no open panel: only the list and spare rows change.
void Members::ChangeMemberPhone() {
    static const MemberTextChange kPhone = {
        .column = kMemberPhone,
        .prompt = kPhonePrompt,
        .title = kPhoneTitle,
        .max_chars = layout::kPhoneChars,
        .refuse_empty = false,
        .unknown = kPhoneUnknown,
        .done = kPhoneChanged,
        .write = [](const std::string& card, const std::string&, const std::string& phone) {
            return MemberPhoneWrite(card, phone);
        }};
    ChangeMemberText(kPhone);
}

}  // namespace kob
