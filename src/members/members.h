#pragma once
// Members and recharge entry: member list and totals worker, search,
// current-member box, new-member/recharge panel, member actions.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/db.h"
#include "members/member_statements.h"
#include "members/member_totals.h"
#include "members/totals_worker.h"
#include "platform/core/pinyin.h"
#include "platform/gui/report_list.h"

namespace kob {

class Program;
class ReportList;
namespace data {
class RecordSet;
}

// One userlist row as texts, in column order.
struct MemberRecord {
    std::string user_id;
    std::string user_del;
    std::string user_name;
    std::string user_tel;
    std::string user_key;
    std::string user_add;
    std::string user_wxid;
    std::string user_notes;
};

// Moves set to row_number - 1 (1-based rows) and reads the eight columns by name.
void ReadMemberRow(data::RecordSet& set, MemberRecord& record, int row_number);

class Members {
  public:
    explicit Members(Program& program);
    ~Members();
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;

    // Binds this subsystem's handlers to the window's controls.
    void BindEvents();

    // The members page as the login and the side button leave it.
    void ShowMembersPage();
    // The selected member-list row, -1 for none.
    int SelectedMemberRow() const;
    // False when the members could not be read: the lists keep what they
    // showed and the operator has been told.
    bool LoadMemberList();
    // Starts the totals worker for the list as it is now.
    void RefreshAllMemberTotals();
    // LoadMemberList, then, when it was read, RefreshAllMemberTotals.
    void ReloadMemberList();
    // Recomputes the selected row's totals on a private connection. The fill
    // of the checkout panel passes true, so its own refresh never refills it.
    // False when they could not be read: the row keeps its cells and the
    // operator has been told.
    bool RefreshSelectedMemberTotals(bool asked_by_checkout_fill = false);
    // The same for the member-list row of card when it is not the selected
    // one (a record of another member was deleted); its spare row follows.
    void RefreshMemberTotalsOfCard(const std::string& card);
    // Copies the selected row (or every row) into the spare list.
    void SyncSpareMemberList(bool selected_only);
    void RefreshCurrentMemberBox();
    void OnMemberListItemChanged();

    // The new-member/recharge panel.
    void OpenNewMemberPanel();
    void OpenRechargePanel();
    void SaveDefaultPaymentMethod();
    // False when the number could not be read (told; the box is emptied).
    bool FillNextCardNumber();
    void OnRechargeAmountChanged();
    void OnRechargeBonusChanged();
    void ConfirmMemberPanel();
    // True when an earlier money write of card was left unsettled: it is
    // settled now if it can be and its outcome told, or the operator is told
    // that it still is being confirmed. Either way nothing new is stored.
    bool WaitsForAnEarlierWrite(const std::string& card);
    // The recharge's method box holds a method; otherwise says so.
    bool PaymentMethodChosen();
    void CreateMember(bool with_first_recharge);
    void RechargeMember();
    void CloseMemberPanel();

    // Search, menu, sort, keys and the privileged member actions.
    void ResetMemberSearch();
    void FilterMemberList();
    void ShowMemberMenu();
    void SortMemberList(int column);
    void OnMemberListKeyDown(int key_code, int key_state);
    void DeleteMember();
    void RenameMember();
    void ChangeMemberPhone();

    // Hook for the checkout subsystem: its OpenCheckoutPanel. The member-list
    // row change and the refresh of the selected member's totals call it
    // while 外形框_快速消费 is visible; unset, nothing is refilled.
    std::function<void()> open_checkout_panel;

    // For tests and benchmarks.
    bool TotalsWorkerRunning() const { return totals_.Running(); }
    int TotalsWorkersStarted() const { return totals_.Started(); }
    uint64_t LoadGeneration() const { return totals_.Generation(); }
    // Runs on the worker thread once the totals are computed, before they are
    // handed to the window thread (a test can hold a worker there).
    std::function<void(uint64_t generation)> before_totals_handoff;
    // Runs on the window thread after a handoff was written or discarded.
    std::function<void(uint64_t generation, bool written)> after_totals_handoff;
    // Runs between the free-card check and the insert of a new member.
    std::function<void()> before_member_insert;

  private:
    // A member's name or phone number, changed through an input box.
    struct MemberTextChange {
        int column;
        const char* prompt;
        const char* title;
        int max_chars;
        bool refuse_empty;
        const char* unknown;  // the balloon when the outcome cannot be learnt
        const char* done;
        std::optional<data::Write> (*write)(const std::string& card, const std::string& old_text,
                                            const std::string& typed);
    };
    // The privileged change of the selected member's text in change.column,
    // stored, then shown in both lists; the member's card once it is done.
    std::optional<std::string> ChangeMemberText(const MemberTextChange& change);
    bool RefreshMemberRowTotals(int row, bool asked_by_checkout_fill);
    data::Result InsertRecharge(const std::string& card, const std::string& name);
    // An open recharge or checkout panel that works on card: closed once the
    // member is gone, filled again from its row once it is renamed. Each
    // panel is tested in its turn: the recharge action may hide the other.
    void ForPanelsOfMember(const std::string& card, const std::function<void()>& on_recharge,
                           const std::function<void()>& on_checkout);
    void ClosePanelsOfMember(const std::string& card);
    void RefillPanelsOfMember(const std::string& card);
    void RebuildSpareIndex();
    void UpdateSearchKey(int spare_row);
    int SpareRowOfCard(const std::string& card) const;
    // Columns 3 to 8 of card as the server holds them now, kept for the
    // worker's handoff when it runs; none when they could not be read (the
    // operator has been told).
    std::optional<TotalsTexts> ReadTotalsTexts(const std::string& card);

    Program& program_;
    // The refill that a recomputation asks for reads the totals it just
    // wrote: its own recomputation would read them again.
    bool refilling_after_refresh_ = false;
    // The totals worker's runs and their handoff into both lists.
    MemberTotalsView totals_{program_, before_totals_handoff, after_totals_handoff};
    // Per spare row, made at the load: the search keys with the phones, and
    // the first spare row of each card number.
    MemberSearchIndex search_index_;
    std::unordered_map<std::string, int> spare_row_of_card_;
};

}  // namespace kob
