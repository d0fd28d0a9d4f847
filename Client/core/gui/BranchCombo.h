#pragma once

#include <cstdint>

class QComboBox;

// Empties the combo box and fills it with " ", "In House" and "code:name" of every open
// branch, selecting the given branch's text, or " " when it is not listed. Returns 1.
int FillBranchCombo(QComboBox* combo, std::int32_t branchId);
