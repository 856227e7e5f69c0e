#pragma once
// The schema's columns that the window's boxes feed, in characters (a gbk
// VARCHAR(n) holds n): a box takes no more than its column holds. Without
// widgets, so that the database tests check them against the server.
namespace kob::data {

inline constexpr int kCardChars = 10;         // user_id INT: ten digits at most
inline constexpr int kNameChars = 64;         // user_name, boss_name, xm_name
inline constexpr int kPhoneChars = 64;        // user_tel; boss_tel, the login name
inline constexpr int kPasswordChars = 64;     // boss_key
inline constexpr int kMethodChars = 32;       // pay_method
inline constexpr int kMoneyChars = 32;        // pay_money, pay_give, cost_money, xm_money
inline constexpr int kCostNotesChars = 1024;  // cost_notes: item lines and note together

}  // namespace kob::data
