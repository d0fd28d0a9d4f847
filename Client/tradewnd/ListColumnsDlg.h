#pragma once
// The configure dialog shape of the account and position windows: a font sample, colour
// samples, check boxes, a column chooser and two buttons, over a copy of the window's values.
// The window's own dialog lays out its items and may refuse a choice. Runs through the prompt
// service. GUI thread.

#include <QDialog>

#include <string>
#include <vector>

class CColumnChooser;
class CFontSample;
class QCheckBox;

class ListColumnsDlg : public QDialog
{
public:
    struct Sample
    {
        int id;
        const char* text;
        int colour; // index into colours; -1 for the font sample (text colour kFontColour)
    };
    struct Check
    {
        int id;
        const char* text;
        int bit;
    };
    struct Values
    {
        std::vector<int> colours;
        std::string font;
        std::vector<int> columns;
        int flags = 0;
    };

    // IDOK when the choice was taken.
    int Run();
    const Values& GetValues() const { return m_values; }
    CColumnChooser* GetChooser() const { return m_chooser; }
    CFontSample* GetSample(int id) const;
    QCheckBox* GetCheck(int id) const;
    // Takes the controls' values; false (and the dialog stays) when the window's rule refuses
    // them.
    bool OnOK();

protected:
    ListColumnsDlg(QWidget* parent, const char* title, Values initial);
    // Builds the controls; the chooser fills the rect given.
    void Build(const std::vector<Sample>& samples, int fontColour, const std::vector<Check>& checks,
               int chooserId, const std::vector<std::string>& names,
               const std::vector<std::string>& descriptions, const char* okText,
               const char* cancelText, int top);
    virtual bool Accept(const Values& chosen)
    {
        (void)chosen;
        return true;
    }

private:
    std::string m_title;
    Values m_values;
    std::vector<Sample> m_samples;
    std::vector<Check> m_checks;
    int m_fontColour = 0;
    CColumnChooser* m_chooser = nullptr;
};
