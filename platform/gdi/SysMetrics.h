#pragma once

// Sizes of the standard window parts, with their Windows index numbers, at the classic
// values the layouts were designed for. GUI thread.
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;

int GetSystemMetrics(int index);
