/*
 * Supplies the alert list with its row texts and carries out its edits on the alert manager's
 * items. Edits of an existing item look it up by id at the moment of the change and report false
 * when it is gone. Changes are saved before the manager is armed again; setting the sounding bit
 * saves without arming.
 */
#include "AlertListModel.h"

#include "AlertForm.h"
#include "CAlertManager.h"
#include "CSystem.h"
#include "TextHelpers.h"
#include "WriteBack.h"

namespace triggers {

std::string AlertActionText(int flags)
{
    // Every part but the first brings its own leading space, so sound and order without a window
    // give " SND ORD".
    std::string text;
    if (flags & st_Alert::kShowWindow)
        text += "MSG";
    if (flags & st_Alert::kSound)
        text += " SND";
    if (flags & st_Alert::kBeep)
        text += " SPK";
    if (flags & st_Alert::kOrderAction)
        text += " ORD";
    return text;
}

std::array<std::string, kAlertColumns> AlertRowTexts(const st_Alert& item)
{
    // The order must match kAlertHeadings, since the columns are matched by position.
    return {std::string(),
            std::string(FieldText(item.name)),
            std::string(FieldText(item.symbol)),
            (item.flags & st_Alert::kEnable) ? "Enable" : "Disable",
            (item.flags & st_Alert::kTriggered) ? "Yes" : "No",
            item.GetConditionText(),
            AlertActionText(item.flags)};
}

bool IsSystemAlert(const st_Alert& item)
{
    const std::string_view name = FieldText(item.name);
    return name.starts_with("_WndOrder_Tgr_") || name.starts_with("_bsk_tg_");
}

bool ApplyEditedAlert(CAlertManager& manager, const st_Alert& edited)
{
    return WriteBack(manager.GetAlert(edited.id), kAlertWhat, FieldText(edited.name),
                     [&](st_Alert& item) {
                         // The live state bits (sounding, what the item watches) may have
                         // moved while the copy was edited; the form decides only the boxes
                         // and the order action.
                         constexpr int kFormBits =
                             AlertForm::kBoxFlags | st_Alert::kOrderAction | st_Alert::kGroupAction;
                         // A sounding bit set on the live item during the edit survives even if
                         // the copy lacks it, while a box cleared in the copy is cleared here. It
                         // must be computed before the assignment below overwrites the live flags.
                         const int flags = (item.flags & ~kFormBits) | (edited.flags & kFormBits);
                         item = edited;
                         item.flags = flags;
                         item.SaveCfg();
                         manager.Arm();
                     });
}

int AddNewAlert(CAlertManager& manager, const st_Alert& item)
{
    // The id in the passed item is ignored: the copy gets a fresh one before it is entered, as
    // that id is also its map key.
    auto* added = new st_Alert(item);
    added->id = manager.NextId();
    manager.m_items.Add(added->id, added);
    added->SaveCfg();
    manager.Arm();
    return added->id;
}

bool ResetAlert(CAlertManager& manager, int id)
{
    st_Alert* item = manager.GetAlert(id);
    if (item == nullptr)
        return false;
    item->Reset();
    item->SaveState();
    GetSystem().CommitCfg();
    manager.Arm();
    return true;
}

bool SetAlertSounding(CAlertManager& manager, int id, bool sounding)
{
    st_Alert* item = manager.GetAlert(id);
    if (item == nullptr)
        return false;
    if (sounding)
        item->flags |= st_Alert::kSounding;
    else
        item->flags &= ~st_Alert::kSounding;
    // Only the bit and the saved state change here; what the item watches stays the same, so no
    // arming follows.
    item->SaveState();
    GetSystem().CommitCfg();
    return true;
}

} // namespace triggers
