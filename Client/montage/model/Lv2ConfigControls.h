#pragma once
// The level-2 configuration dialog's controls as plain values: filled from a panel's settings,
// read back into them, and the dialog's "Set As Default" and "Load Default" against the
// configuration. The dialog shows and edits these values; everything it decides is here. GUI
// thread.

#include "COLORREF.h"
#include "st_Lv2Settings.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CSystem;

struct Lv2ConfigControls
{
    // Control ids of template 152.
    static constexpr int kTemplateId = 152;
    static constexpr int kSetDefaultId = 1058;
    static constexpr int kLoadDefaultId = 1393;
    static constexpr int kGroupsFrameId = 1063;
    static constexpr int kFontId = 1245;
    static constexpr int kColorBandId = 1281;
    static constexpr int kPriceFmtId = 1520;
    static constexpr int kGridId = 1246;
    static constexpr int kMon1ListId = 1400;
    static constexpr int kMon1FgId = 1401;
    static constexpr int kMon1BkId = 1402;
    static constexpr int kMon2ListId = 1024;
    static constexpr int kMon2FgId = 1403;
    static constexpr int kMon2BkId = 1404;
    static constexpr int kHideListId = 1598;
    static constexpr int kColumnsId = 1617;
    static constexpr int kInetTierId = 1244;
    static constexpr int kLv2TierId = 1250;
    static constexpr int kArcaTierId = 1247;
    static constexpr int kIncaTierId = 1248;
    static constexpr int kBrutTierId = 1249;
    static constexpr int kOpenBookTierId = 1252;
    static constexpr int kModeId = 1052;
    static constexpr int kSoundOnId = 1710;
    static constexpr int kSoundMmidId = 1707;
    static constexpr int kSoundFileId = 1708;
    static constexpr int kBrowseSoundId = 1709;

    // The check boxes that stand for ShowFlag bits.
    struct FlagCheck
    {
        int id;
        const char* label;
        std::uint32_t bit;
        bool hidden;
    };
    static const std::vector<FlagCheck>& FlagChecks();
    // Texts of the "Price Format" and "Level2 Type" combos and of the column chooser (index 1
    // to 7 = column id).
    static const std::vector<std::string>& PriceFormats();
    static const std::vector<std::string>& Modes();
    static const std::vector<std::string>& ColumnNames();
    // The longest sound file name the browser accepts.
    static constexpr std::size_t kMaxSoundFile = 400;

    std::map<int, bool> checks;       // every check box, "ShowGrid" and the sound check
    std::map<int, std::string> edits; // every edit
    std::map<int, COLORREF> swatches; // the four monitor colours
    std::string fontDesc;
    COLORREF fontColour = 0;
    std::string priceFormat; // the combos' texts
    std::string mode;
    std::vector<int> columns; // the chosen column ids in order

    static Lv2ConfigControls LoadControls(const st_Lv2Settings& settings);
    // Writes the controls into settings; a tier or colour band that is no number leaves them
    // unchanged and gives the refusal ("" when written).
    std::string SaveControls(st_Lv2Settings& settings) const;

    // Writes the settings as the configuration's defaults for new panels, and the system
    // values new panels copy; the entries written ("ID/KEY"), in order.
    static std::vector<std::string> SetAsDefault(const st_Lv2Settings& settings, CSystem& system);
    // Reads the defaults straight from the configuration into the settings; the columns, the
    // mode, the font colour and the sound stay.
    static void LoadDefault(st_Lv2Settings& settings, CSystem& system);
};
