#pragma once
// The About box: the program's name, version, build stamp and configured title, the
// disclaimer picture of the configuration folder, and buttons for a bug report and the first
// quote connection's state. GUI thread.

#include <QDialog>

#include <string>

class CPictureEx;
class QLabel;

class CAboutDlg : public QDialog
{
public:
    static constexpr int IDC_NAME = 1263;
    static constexpr int IDC_VERSION = 1264;
    static constexpr int IDC_BUILD = 1265;
    static constexpr int IDC_TITLE = 1358;
    static constexpr int IDC_PICTURE = 1829;
    static constexpr int IDC_BUG_REPORT = 1605;
    static constexpr int IDC_SOCKET_STATUS = 1714;
    static constexpr const char* kPicture = "disclaimer.jpg";

    explicit CAboutDlg(QWidget* parent = nullptr);

    int Run();
    // "major.minor.build.revision" of a version word, one byte each.
    static std::string FormatVersion(unsigned version);
    QString GetItemText(int id) const;
    CPictureEx* GetPicture() const { return m_picture; }

    void OnBugReport();
    void OnSocketStatus();

private:
    CPictureEx* m_picture;
};
