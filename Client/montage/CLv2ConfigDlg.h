#pragma once
// "Level 2 Configure": the settings of one level-2 panel, its colour groups, font, tiers,
// filters, monitor and hide lists, columns, view and change sound. It edits its own copy,
// which the panel takes on OK; "Set As Default" makes the copy the defaults of new panels and
// "Load Default" reads them back. The controls map to the settings through
// Lv2ConfigControls. GUI thread; modal through the prompt service.

#include "Lv2ConfigControls.h"
#include "st_Lv2Settings.h"

#include <QDialog>

class CColumnChooser;
class CFontSample;

class CLv2ConfigDlg : public QDialog
{
public:
    using C = Lv2ConfigControls;

    explicit CLv2ConfigDlg(QWidget* parent = nullptr);

    void SetSettings(const st_Lv2Settings& settings);
    const st_Lv2Settings& GetSettings() const { return m_settings; }
    // IDOK or IDCANCEL.
    int Run();

    // The controls from the copy and back; false, with the refusal shown, when a number is not
    // one its field takes.
    void LoadControls();
    bool SaveControls();
    void OnSetDefault();
    void OnLoadDefault();
    void OnBrowseSound();
    // A click at point (dialog coordinates) on colour group i picks its colour.
    void OnGroupsClick(const QPoint& point);
    // Colour group i's band of the "Tier Color" frame.
    QRect GroupBand(int i) const;
    CColumnChooser* GetColumnChooser() const { return m_chooser; }
    CFontSample* GetFontSample() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();
    QWidget* Item(int id) const;

    st_Lv2Settings m_settings{};
    QWidget* m_groups = nullptr;
    CFontSample* m_font = nullptr;
    CColumnChooser* m_chooser = nullptr;
};
