#pragma once
// The program's shared drawing resources: the three 16-pixel image lists of bitmaps 191, 208
// and 239 and the message font, made once at start-up (CreateSystemImageLists,
// CreateMessageFont) and kept until FreeSystemImages at shutdown. Windows draw from them and
// never own them. GUI thread only.

class CDC;
class CFont;
class CImageList;
struct CPoint;

// Images of bitmap 191.
enum SystemImage191 : int
{
    kImgUpArrow = 0,    // small green up arrow (bid ticks of Nasdaq symbols, print rows)
    kImgDownArrow = 1,  // small red down arrow
    kImgLocked = 2,     // locked padlock
    kImgUnlocked = 3,   // unlocked padlock
    kImgLetterB = 4,    // letter B
    kImgLetterA = 5,    // letter A
    kImgBigUpArrow = 6, // large green up arrow (last-sale ticks)
    kImgBigDownArrow = 7,
    kImgSpeakerOn = 8,
    kImgSpeakerOff = 9,
};

// Images of bitmap 208.
enum SystemImage208 : int
{
    kImgSortUp = 0,
    kImgSortDown = 1,
    kImgExpand = 2,   // boxed plus
    kImgCollapse = 3, // boxed minus
};

// Images of bitmap 239.
enum SystemImage239 : int
{
    kImgBoxChecked = 0,
    kImgBoxEmpty = 1,
    kImgTick = 2,
    kImgCross = 3,
};

// Makes the three lists when they do not exist yet; a second call keeps them.
void CreateSystemImageLists();
// The list of bitmap 191, 208 or 239; null for another number or before they are made.
CImageList* GetSystemImageList(int bitmap);

// The tick arrow of a quote at the point: for tick directions 1 and 2 (a Nasdaq symbol's bid)
// the small up and down arrows, for 3 and 4 (another symbol's last sale) the large ones; for
// other directions, or before the lists are made, nothing.
void DrawTickArrow(CDC& dc, CPoint at, int tick);

// Makes the message font from the system's message font description, once.
void CreateMessageFont();
// The message font (made here when CreateMessageFont has not run yet).
const CFont& GetMessageFont();

// Deletes the lists and the font (before the application object goes).
void FreeSystemImages();
