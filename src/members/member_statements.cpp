/*
 * Builds the SQL texts for members, their recharges and their costs, and the Write values that
 * data/settling.h runs and settles when a connection is lost. Queries come back as plain strings;
 * a card that IsWholeNumber rejects gives an empty query or nullopt, and no statement is built
 * from it. Both totals queries name their sums alike, so ReadPayTotals and ReadCostTotals read
 * either one's rows. An insert or rename carries a check query that finds its effect, while a
 * deletion or phone change is simply run again.
 */
#include "members/member_statements.h"

#include <utility>

#include "platform/core/text.h"

namespace kob {
namespace {

// The sums both kinds of totals statement ask for, under the same names.
constexpr const char* kPaySums =
    "COUNT(`pay_money`) AS `pay_count`,SUM(`pay_money`) AS `pay_money`,SUM(`pay_total`) AS "
    "`pay_total`";
constexpr const char* kCostSums =
    "COUNT(`cost_money`) AS `cost_count`,SUM(`cost_money`) AS `cost_money`";

// Swaps in a check that ignores the mark and always returns check; write's mark_sql stays empty,
// so WriteOn reads no mark before it.
data::Write FixedCheck(data::Write write, std::string check) {
    write.check_sql = [check = std::move(check)](const std::string&) { return check; };
    return write;
}

}  // namespace

std::string MemberListQuery(bool newest_first) {
    // Rows whose user_del is NULL are left out too, as NULL <> 1 is not true.
    std::string sql = "SELECT * FROM `kobrelan`.`userlist` WHERE `user_del` <> 1";
    if (newest_first) {
        sql += " ORDER BY `user_id` DESC";
    }
    return sql;
}

std::string NextCardNumberQuery() {
    // On an empty table MAX gives NULL, so next_id reads as "" or 0 from the RecordSet.
    return "SELECT MAX(`user_id`)+1 AS `next_id` FROM `kobrelan`.`userlist`";
}

std::string MemberOfCardQuery(const std::string& card) {
    // card goes into the text unquoted, which is why only whole numbers are let through.
    return IsWholeNumber(card) ? "SELECT * FROM userlist WHERE user_id = " + card : std::string();
}

std::string PayTotalsByMemberQuery() {
    // ORDER BY NULL leaves the grouped rows unsorted; COUNT counts only rows whose pay_money is
    // not NULL.
    return std::string("SELECT `user_id`,") + kPaySums +
           " FROM `kobrelan`.`paylist` WHERE `pay_del` <> 1 GROUP BY `user_id` ORDER BY NULL";
}

std::string CostTotalsByMemberQuery() {
    return std::string("SELECT `user_id`,") + kCostSums +
           " FROM `kobrelan`.`costlist` WHERE `cost_del` <> 1 GROUP BY `user_id` ORDER BY NULL";
}

std::string MemberTotalsQuery(const std::string& card) {
    if (!IsWholeNumber(card)) {
        return {};
    }
    // Two one-row derived tables joined by a comma give one row with both the pay and the cost
    // sums; a member with no records still gets it, with counts of 0 and NULL sums that Int64
    // reads as 0.
    return std::string("SELECT * FROM (SELECT ") + kPaySums +
           " FROM `kobrelan`.`paylist` WHERE `user_id` = " + card +
           " AND `pay_del` <> 1) AS `pay`,(SELECT " + kCostSums +
           " FROM `kobrelan`.`costlist` WHERE `user_id` = " + card +
           " AND `cost_del` <> 1) AS `cost`";
}

PayTotals ReadPayTotals(const data::RecordSet& set) {
    // Int64 goes through SumValue, so a sum that comes back as "1e17" still reads as a number.
    return {set.Int64("pay_count"), set.Int64("pay_money"), set.Int64("pay_total")};
}

CostTotals ReadCostTotals(const data::RecordSet& set) {
    return {set.Int64("cost_count"), set.Int64("cost_money")};
}

void AddTotals(PayTotals& into, const PayTotals& more) {
    into.count = SaturatingAdd(into.count, more.count);
    into.money = SaturatingAdd(into.money, more.money);
    into.total = SaturatingAdd(into.total, more.total);
}

void AddTotals(CostTotals& into, const CostTotals& more) {
    into.count = SaturatingAdd(into.count, more.count);
    into.money = SaturatingAdd(into.money, more.money);
}

std::optional<data::Write> MemberInsertWrite(const std::string& card, const std::string& name,
                                             const std::string& phone) {
    if (!IsWholeNumber(card)) {
        return std::nullopt;
    }
    data::Write write;
    // The card is the row's own id, given explicitly; columns the form does not fill are written
    // as empty texts.
    write.sql = data::InsertStatement("userlist", {{"user_id", card},
                                                   {"user_del", "0"},
                                                   {"user_name", name},
                                                   {"user_tel", phone},
                                                   {"user_key", ""},
                                                   {"user_add", ""},
                                                   {"user_wxid", ""},
                                                   {"user_notes", ""}});
    // After a lost insert, a row with this card, name and phone counts as the insert; a card taken
    // meanwhile by another member holds other values and is not taken for it.
    return FixedCheck(std::move(write), "SELECT 1 FROM `kobrelan`.`userlist` WHERE `user_id` = " +
                                            card + " AND `user_name` = '" + EscapeSqlText(name) +
                                            "' AND `user_tel` = '" + EscapeSqlText(phone) + "'");
}

data::Write RechargeInsertWrite(const RechargeRecord& record) {
    data::ColumnValues row = {
        {"pay_time", record.pay_time},     {"pay_money", record.pay_money},
        {"pay_give", record.pay_give},     {"pay_total", record.pay_total},
        {"pay_method", record.pay_method}, {"pay_notes", record.pay_notes},
        {"pay_del", record.pay_del},       {"user_id", record.user_id},
        {"user_name", record.user_name},   {"boss_id", record.boss_id},
        {"boss_name", record.boss_name},
    };
    // pay_id is the id column: the mark is the highest pay_id before the insert, and a later row
    // holding all eleven values is this recharge.
    return data::InsertRowWrite("paylist", "pay_id", std::move(row));
}

std::optional<data::Write> MemberDeletionWrite(const std::string& card) {
    if (!IsWholeNumber(card)) {
        return std::nullopt;
    }
    // Deleting it again changes nothing: a lost deletion is settled by
    // running it again.
    return data::RepeatableWrite("DELETE FROM `kobrelan`.`userlist` WHERE `user_id` = " + card);
}

std::optional<data::Write> MemberRenameWrite(const std::string& card, const std::string& old_name,
                                             const std::string& new_name) {
    if (!IsWholeNumber(card)) {
        return std::nullopt;
    }
    const std::string new_literal = EscapeSqlText(new_name);
    const std::string old_literal = EscapeSqlText(old_name);
    data::Write write;
    // All three tables or none; only records that carry the old name,
    // byte for byte, follow the member. Run again, it changes nothing.
    write.transaction = {
        "UPDATE `kobrelan`.`userlist` SET `user_name` = '" + new_literal +
            "' WHERE `user_id` = " + card,
        "UPDATE `kobrelan`.`paylist` SET `user_name` = '" + new_literal +
            "' WHERE `user_id` = " + card + " AND BINARY `user_name` = '" + old_literal + "'",
        "UPDATE `kobrelan`.`costlist` SET `user_name` = '" + new_literal +
            "' WHERE `user_id` = " + card + " AND BINARY `user_name` = '" + old_literal + "'",
    };
    // Committed when the member carries the new name.
    return FixedCheck(std::move(write),
                      "SELECT 1 FROM `kobrelan`.`userlist` WHERE `user_id` = " + card +
                          " AND BINARY `user_name` = '" + new_literal + "'");
}

std::optional<data::Write> MemberPhoneWrite(const std::string& card, const std::string& phone) {
    if (!IsWholeNumber(card)) {
        return std::nullopt;
    }
    // Setting the same phone twice changes nothing, so with no check query a lost update is
    // settled by running it again.
    return data::RepeatableWrite("UPDATE `kobrelan`.`userlist` SET `user_tel` = '" +
                                 EscapeSqlText(phone) + "' WHERE `user_id` = " + card);
}

}  // namespace kob
