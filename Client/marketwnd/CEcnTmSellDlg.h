#pragma once
// The venue time and sale window's settings: the font, the seven colours and the three style
// boxes, over a copy of the window's settings that OK hands back. Runs through the prompt
// service. GUI thread.

#include "EcnTmSellSettings.h"

#include <QDialog>

class CFontSample;
class QCheckBox;

class CEcnTmSellDlg : public QDialog
{
public:
    static constexpr int IDC_FONT = 1245;
    // Colour samples are 1270 + the colour index, style boxes 1280 + the flag's bit number.
    static constexpr int IDC_COLOUR_FIRST = 1270;
    static constexpr int IDC_STYLE_FIRST = 1280;

    CEcnTmSellDlg(QWidget* parent, const EcnTmSellSettings& settings);

    // IDOK when the settings were taken with OK.
    int Run();
    void TakeValues();

    const EcnTmSellSettings& GetSettings() const { return m_settings; }
    CFontSample* GetSample(int id) const;
    QCheckBox* GetStyleCheck(int flag) const;

private:
    EcnTmSellSettings m_settings;
    QWidget* m_colourGroup;
};
