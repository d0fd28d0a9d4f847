#pragma once
// The commission deal editor's decisions: the working deal (a pool record of its own), what
// the form shows of it, own or inherited, the deal id and parent boxes, reading the form
// back, committing and deleting through the order session, and the text export of every
// stored deal. The view routes and shows. GUI thread; owns its working deal.

#include "DealPathTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct st_Deal;

// One parameter of the form: its check box, its edit, the flag bit and how it is shown.
struct DealParam
{
    int checkId;
    int editId;
    const char* label;
    std::int32_t bit;
    bool integer;
};

// What the form's controls hold.
struct DealForm
{
    static constexpr int kParamCount = 12;
    std::string name;
    std::string branch; // the branch box's text, "code:name"
    std::array<bool, kParamCount> checked{};
    std::array<std::string, kParamCount> values;
    bool multipleBase = false;
    std::string symbolFee;
    std::string note;
};

class DealEditor
{
public:
    static const DealParam kParams[DealForm::kParamCount];
    static constexpr std::int32_t kMultipleBase = 1 << 28;

    DealEditor();
    ~DealEditor();
    DealEditor(const DealEditor&) = delete;
    DealEditor& operator=(const DealEditor&) = delete;

    st_Deal& Working() { return *m_deal; }
    const st_Deal& Working() const { return *m_deal; }
    DealPathTable& Paths() { return m_paths; }

    // The form of the working deal: own values where set, else the inherited ones.
    DealForm FillForm() const;
    // The text of parameter n: the deal's own stored value, or the value it inherits.
    std::string ParamText(int n, bool own) const;

    // The "id:name" entries of the deal id and "Default" boxes, in store order.
    struct ComboItem
    {
        std::int32_t id;
        std::string text;
    };
    static std::vector<ComboItem> DealItems();

    // The deal id a text of the id box names: -1 when it is no id.
    static std::int32_t ReadId(const std::string& text);

    // The deal id box chose a stored deal: copied in; false when it is the working deal or
    // not stored.
    bool Select(std::int32_t id);
    // The deal id box lost the focus with typed text: the stored deal of that id, or a new
    // deal with that id. False when nothing changed.
    bool TypeId(const std::string& text);
    // The "Default" box chose id (0: the " " entry); false when the parent stays.
    bool SetParent(std::int32_t id);

    // Reads the form into the working deal; false with message when it cannot be read.
    bool BuildDeal(const DealForm& form, std::string& message);
    // "Commit": checks, reads the form and sends the deal; message tells why nothing went.
    bool Save(const DealForm& form, std::string& message);
    // "Delete Deal": checks, reads the form, asks twice (confirm answers OK) and sends the
    // removal; the working deal is then emptied, with no id, so no "Commit" brings it back.
    bool Delete(const DealForm& form, const std::function<bool(const char*)>& confirm,
                std::string& message);

    // A deal arrived (null: one was removed). kForm: the whole form is to be refilled;
    // kCombos: the two combo boxes only.
    enum class Refill
    {
        kCombos,
        kForm,
    };
    Refill OnDealChanged(const st_Deal* deal);

    // Every stored deal as the export writes them, with CR LF line ends.
    static std::string ExportText();
    // A name or note as an export field: CR and LF become blanks, and a field holding a
    // comma or a quote is quoted with its quotes doubled.
    static std::string ExportField(const char* text, std::size_t size);

private:
    st_Deal* m_deal;
    DealPathTable m_paths;
};
