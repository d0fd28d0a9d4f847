/*
 * Translates between a stored alert item and the editable form of the alert setting dialog.
 * FillForm splits the item's comma-separated condition into rows and its flag bits into boxes and
 * an order or group choice; BuildCondition takes the opposite way, making one token from each row
 * and joining them again. It works on a copy and assigns that to the item as its last step, so a
 * refused form leaves the item untouched.
 */
#include "AlertForm.h"

#include "CPerDefOrderManager.h"
#include "CommaRefusal.h"
#include "TextHelpers.h"

#include <cstring>

namespace {

constexpr size_t kConditionRoom = sizeof(st_Alert::condition);

// Keeps size - 1 characters at most, leaving one byte of the field for the terminating zero; size
// must be at least 1.
std::string Cut(const std::string& text, size_t size)
{
    return text.substr(0, size - 1);
}

} // namespace

AlertForm AlertForm::FillForm(const st_Alert& item)
{
    AlertForm form;
    form.name = std::string(FieldText(item.name));
    form.symbol = std::string(FieldText(item.symbol));
    form.rows = SplitRows(std::string(FieldText(item.condition)));
    form.boxes = item.flags & kBoxFlags;
    // An empty field becomes the default name in the form, so building the item from that form
    // stores the name explicitly.
    form.soundFile = item.soundFile[0] != '\0' ? std::string(FieldText(item.soundFile))
                                               : std::string(kDefaultSound);
    // The order bit wins if both action bits are set. With neither, autoSend stays false and
    // actionId 0.
    if (item.flags & st_Alert::kOrderAction)
    {
        form.autoSend = true;
        form.actionId = item.actionId;
    }
    else if (item.flags & st_Alert::kGroupAction)
    {
        form.autoSend = true;
        form.isOrder = false;
        form.actionId = item.actionId;
    }
    return form;
}

std::vector<AlertConditionRow> AlertForm::SplitRows(const std::string& condition)
{
    std::vector<AlertConditionRow> rows;
    size_t start = 0;
    while (start < condition.size())
    {
        size_t comma = condition.find(',', start);
        // The last token has no comma after it, so the end of the text stands in. For "ab,cd" the
        // second search starts at 3 and finds none, comma becomes 5, start becomes 6 and the loop
        // ends.
        if (comma == std::string::npos)
            comma = condition.size();
        AlertConditionRow row;
        if (st_Alert::SplitToken(condition.substr(start, comma - start).c_str(), row.item, row.op,
                                 row.value))
            rows.push_back(std::move(row));
        start = comma + 1;
    }
    return rows;
}

std::string AlertForm::ActionName() const
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    // Id 0 means that nothing is chosen, so it is never looked up.
    if (manager == nullptr || actionId == 0)
        return {};
    if (isOrder)
    {
        const st_PerDefOrder* order = manager->GetOrder(actionId);
        return order ? std::string(FieldText(order->name)) : std::string();
    }
    const st_PerDefOrderGroup* group = manager->GetGroup(actionId);
    return group ? std::string(FieldText(group->name)) : std::string();
}

bool AlertForm::BuildCondition(st_Alert& item, std::string& error) const
{
    st_Alert built = item;
    // The symbol leads the "SEC" value: a comma there would cut it on reload.
    if (error = triggers::CommaRefusal(symbol, "Symbol"); !error.empty())
        return false;
    CopyText(built.name, sizeof built.name, Cut(name, sizeof built.name).c_str());
    CopyText(built.symbol, sizeof built.symbol, Cut(symbol, sizeof built.symbol).c_str());
    // An unnamed item takes its name from the symbol as already cut to its field, so the symbol
    // must be copied first.
    if (built.name[0] == '\0')
        CopyText(built.name, sizeof built.name, ("alert_" + std::string(built.symbol)).c_str());

    // Account tokens lead: the other tokens read the account they name.
    std::string accounts;
    std::string others;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const AlertConditionRow& row = rows[i];
        const std::string itemText = Trimmed(row.item);
        const std::string op = Trimmed(row.op);
        const std::string value = Trimmed(row.value);
        // Measured after trimming: 20 characters pass, 21 are refused.
        if (value.size() > kMaxValue)
        {
            error = "value is too long";
            return false;
        }
        // A row that makes no token is refused by name: dropping it would save a condition
        // other than the one the trader sees, or one that never fires.
        std::string token;
        std::string reason;
        if (!st_Alert::MakeToken(itemText.c_str(), op.c_str(), value.c_str(), token, &reason))
        {
            error = "Condition row " + std::to_string(i + 1) + " (" + itemText + " " + op + " " +
                    value + "): " + reason + "!";
            return false;
        }
        std::string& list = itemText == "Acc" ? accounts : others;
        // The 2 reserves room for a joining comma and the terminating zero. Each list is measured
        // by itself here, so the joined text needs its own check below.
        if (list.size() + token.size() + 2 >= kConditionRoom)
        {
            error = "Error: Too much condition items!";
            return false;
        }
        if (!list.empty())
            list += ',';
        list += token;
    }
    std::string condition = accounts;
    if (!accounts.empty() && !others.empty())
        condition += ',';
    condition += others;
    if (condition.size() >= kConditionRoom)
    {
        error = "Error: Too much condition items!";
        return false;
    }
    CopyText(built.condition, sizeof built.condition, condition.c_str());

    built.flags = (built.flags & ~kBoxFlags) | (boxes & kBoxFlags);
    CopyText(built.soundFile, sizeof built.soundFile,
             Cut(soundFile, sizeof built.soundFile).c_str());
    // Both action bits are cleared first, so switching from an order to a group, or turning
    // autoSend off, leaves no old bit behind.
    built.flags &= ~(st_Alert::kOrderAction | st_Alert::kGroupAction);
    if (autoSend)
        built.flags |= isOrder ? st_Alert::kOrderAction : st_Alert::kGroupAction;
    built.actionId = actionId;
    item = built;
    return true;
}
