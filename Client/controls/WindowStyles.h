#pragma once

// Window style bits that the controls' creation functions take, with their Windows values.
constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_BORDER = 0x00800000;
constexpr unsigned WS_TABSTOP = 0x00010000;
constexpr unsigned ES_PASSWORD = 0x0020;
constexpr unsigned ES_UPPERCASE = 0x0008;
constexpr unsigned ES_AUTOHSCROLL = 0x0080;

// Combo box styles.
constexpr unsigned CBS_DROPDOWN = 0x0002;
constexpr unsigned CBS_DROPDOWNLIST = 0x0003;
constexpr unsigned CBS_AUTOHSCROLL = 0x0040;
constexpr unsigned CBS_SORT = 0x0100;
constexpr unsigned CBS_UPPERCASE = 0x2000;
