#pragma once
// The news window's configuration dialog ("News Configure"): the headline grid's new, read and
// background colours and font, and the story's text and background colours and font. It edits
// a copy of the window's looks. Runs through the prompt service. GUI thread.

#include "NewsSettings.h"

#include <QDialog>

class CColorSwatch;
class CFontSample;

class CNewsCfgDlg : public QDialog
{
public:
    static constexpr int kDialogId = 273;
    static constexpr int IDC_NEW_COLOUR = 1465;
    static constexpr int IDC_READ_COLOUR = 1466;
    static constexpr int IDC_HEADLINE_BACK = 1467;
    static constexpr int IDC_GRID_FONT = 1245;
    static constexpr int IDC_STORY_TEXT = 1468;
    static constexpr int IDC_STORY_BACK = 1469;
    static constexpr int IDC_STORY_FONT = 1470;

    CNewsCfgDlg(QWidget* parent, const NewsSettings& settings);

    // IDOK when committed.
    int Run();
    // Takes the controls' values.
    void OnOK();

    const NewsSettings& GetSettings() const { return m_settings; }
    CColorSwatch* GetSwatch(int id) const;
    CFontSample* GetSample(int id) const;

private:
    // The control of that id in either group.
    QWidget* Item(int id) const;

    NewsSettings m_settings;
    QWidget* m_headline;
    QWidget* m_story;
};
