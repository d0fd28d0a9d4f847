#pragma once
// "Montage window confiure": the montage's window style and whether its title carries the
// company name. Edits its own copy; the montage takes both on OK. GUI thread; modal.

#include <QDialog>

class QCheckBox;
class QComboBox;

class CMontageCfgDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 320;
    static constexpr int kStyleId = 1034;
    static constexpr int kCompanyNameId = 1813;
    static constexpr const char* kStyles[] = {"1 :Level1--level2--trading",
                                              "2 :Level1--trading--level2", "3 :Level1--level2",
                                              "4 :Level2"};

    explicit CMontageCfgDlg(QWidget* parent = nullptr);

    void SetValues(int style, bool showCompanyName);
    // Through the prompt service; IDOK or IDCANCEL.
    int Run();
    // The style the trader chose: the number the style text begins with when it is 1 to 9,
    // else the style the dialog opened with.
    int GetStyle() const { return m_style; }
    bool GetShowCompanyName() const { return m_showCompanyName; }

private:
    void OnOK();

    QComboBox* m_styles;
    QCheckBox* m_companyName;
    int m_style = 1;
    bool m_showCompanyName = true;
};
