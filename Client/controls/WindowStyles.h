#pragma once

// Window style bits that the controls' creation functions take, with their Windows values.
constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_BORDER = 0x00800000;
constexpr unsigned WS_TABSTOP = 0x00010000;
constexpr unsigned ES_PASSWORD = 0x0020;
