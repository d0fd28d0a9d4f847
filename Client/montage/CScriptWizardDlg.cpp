/*
 * Runs the script builder dialog, which shows one hotkey row in three edits and offers three tabs
 * for composing its script. m_name, m_hotKey and m_script are the working copy: the tabs change it
 * or the edits, ReadEdits takes the edits back into it, and OnCommit or OnCopy hands it to the
 * list dialog. Until then the list is untouched. Events drive the rest: a choice in one list fills
 * the next, focus changes show or hide the reset button, and an event filter turns key presses in
 * the hotkey edit into key names.
 */
#include "CScriptWizardDlg.h"

#include "CHotKeyMap.h"
#include "CHtmlStatic.h"
#include "COrderScriptDlg.h"
#include "CScriptEdit.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "HotKeyCapture.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "ScriptBuilder.h"
#include "frmHotkeyCfg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

template <class T> T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* button = Named(new QPushButton(text, parent), id);
    // Turns off the auto-default role that buttons in a QDialog get, so no button counts as the
    // target of Enter; keyPressEvent decides what Enter does.
    button->setAutoDefault(false);
    return button;
}

QLabel* Label(const char* text, int id, QWidget* parent)
{
    return Named(new QLabel(text, parent), id);
}

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

} // namespace

// Copies the row, so edits stay here until they are committed; list is kept by reference and must
// outlive the dialog.
CScriptWizardDlg::CScriptWizardDlg(CHotKeyCfgDlg& list, const HotKeyRow& row)
    : QDialog(&list), m_list(list), m_script(row.script), m_hotKey(row.key), m_name(row.name)
{
    setWindowTitle(kTitle);
    // The catalogue is read before the pages are built, because COrderScriptDlg fills its value
    // lists from it in its constructor.
    m_catalogue.ReadFile(HotKeyCatalogue::DefaultPath());

    m_tabs = Named(new QTabWidget(this), kTabsId);
    m_tabs->addTab(BuildCataloguePage(), "New Script Building");
    m_tabs->addTab(BuildPrebuiltPage(), "Prebuilt Scripts");
    m_tabs->addTab(BuildOrderPage(), "Order Script Wizard");
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) { ShowTab(tab); });

    m_nameEdit = Named(new QLineEdit(this), kNameId);
    m_nameEdit->setMaxLength(static_cast<int>(scriptbuilder::kMaxName));
    m_hotKeyEdit = Named(new QLineEdit(this), kHotKeyId);
    m_hotKeyEdit->setMaxLength(static_cast<int>(scriptbuilder::kMaxKey));
    m_hotKeyEdit->installEventFilter(this);
    // The key edit takes captured key names only: nothing is typed, pasted or dropped into it.
    m_hotKeyEdit->setReadOnly(true);
    m_resetKey = Button("Reset Key", kResetKeyId, this);
    QSizePolicy keep = m_resetKey->sizePolicy();
    // Showing and hiding the button must not move the key edit.
    keep.setRetainSizeWhenHidden(true);
    m_resetKey->setSizePolicy(keep);
    m_resetKey->hide();
    m_scriptEdit = Named(new CScriptEdit(this), kScriptId);
    m_scriptEdit->setMaxLength(static_cast<int>(scriptbuilder::kMaxScript));
    // A double click selects a statement together with its semicolon, so deleting the selection
    // leaves no stray separator.
    m_scriptEdit->SetSeparator(';', true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Name:", this), 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(new QLabel("HotKey:", this), 0, 2);
    fields->addWidget(m_hotKeyEdit, 0, 3);
    fields->addWidget(m_resetKey, 0, 4);
    fields->addWidget(new QLabel("Script:", this), 1, 0);
    fields->addWidget(m_scriptEdit, 1, 1, 1, 4);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(3, 1);

    QPushButton* commit = Button("Commit", kCommitId, this);
    QPushButton* copy = Button("Make a copy", kCopyId, this);
    QPushButton* cancel = Button("Cancel", IDCANCEL, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(commit);
    buttons->addWidget(copy);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(commit, &QPushButton::clicked, this, [this] { OnCommit(); });
    connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_resetKey, &QPushButton::clicked, this, [this] { OnResetKey(); });
    // The Reset Key button is there only while the key edit or the button itself has focus.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The button itself counts too: clicking it moves the focus to it, and hiding it at that
        // moment would lose the click.
        ShowResetKey(now != nullptr && (now == m_hotKeyEdit || now == m_resetKey));
    });

    for (const std::string& category : m_catalogue.Categories())
        m_categories->addItem(Latin1(category));
    // Adding the first entry made it current and ran OnCategoryChange. Going back to -1 opens the
    // page with no category chosen and runs the handler again with an empty name.
    m_categories->setCurrentIndex(-1);
    for (const std::string& prebuilt : m_catalogue.PrebuiltNames())
        m_prebuilt->addItem(Latin1(prebuilt));
    ShowEdits();
    ShowTab(0);
    resize(640, 480);
}

// Qt would drop the connection by itself only in ~QObject, after ~QWidget has deleted the child
// widgets that the handler uses.
CScriptWizardDlg::~CScriptWizardDlg()
{
    // The widgets going away move the focus; no one may show the button then.
    disconnect(m_focusWatch);
}

int CScriptWizardDlg::Run()
{
    return platform::ExecModal(*this);
}

// The page has no parent yet; addTab gives it one. The lists are chained: a category fills the sub
// categories, one of these fills the commands, and a command goes into the selected edit and shows
// its tip.
QWidget* CScriptWizardDlg::BuildCataloguePage()
{
    auto* page = new QWidget;
    m_categories = Named(new QComboBox(page), kCategoryId);
    m_subCategories = Named(new QListWidget(page), kSubCategoryId);
    m_commands = Named(new QListWidget(page), kCommandListId);
    m_selected = Named(new QLineEdit(page), kSelectedId);
    m_selected->setMaxLength(static_cast<int>(scriptbuilder::kMaxScript));
    QPushButton* add = Button("Add", kAddId, page);
    m_tipView = new CHtmlStatic;
    m_tipView->setParent(page);
    Named(m_tipView, kTipId);
    m_tipView->setMinimumHeight(80);

    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Command Categories:", 1748, page), 0, 0);
    grid->addWidget(m_categories, 0, 1, 1, 2);
    grid->addWidget(Label("Sub Categories:", 1749, page), 1, 0);
    grid->addWidget(Label("Available Commands:", 1751, page), 1, 1, 1, 2);
    grid->addWidget(m_subCategories, 2, 0);
    grid->addWidget(m_commands, 2, 1, 1, 2);
    grid->addWidget(Label("Selected Command:", 1752, page), 3, 0);
    grid->addWidget(m_selected, 3, 1);
    grid->addWidget(add, 3, 2);
    grid->addWidget(Label("Tip Window:", 1753, page), 4, 0);
    grid->addWidget(m_tipView, 5, 0, 1, 3);
    grid->setRowStretch(2, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    connect(m_categories, &QComboBox::currentIndexChanged, this, [this] { OnCategoryChange(); });
    connect(m_subCategories, &QListWidget::currentRowChanged, this,
            [this] { OnSubCategoryChange(); });
    connect(m_commands, &QListWidget::currentRowChanged, this, [this] { OnCommandChange(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    return page;
}

QWidget* CScriptWizardDlg::BuildPrebuiltPage()
{
    auto* page = new QWidget;
    m_prebuilt = Named(new QListWidget(page), kPrebuiltListId);
    m_prebuiltView = new CHtmlStatic;
    m_prebuiltView->setParent(page);
    Named(m_prebuiltView, kDescriptionId);
    QPushButton* scriptOnly = Button("Select Script Only", kScriptOnlyId, page);
    QPushButton* nameScript = Button("Select Name+Script", kNameScriptId, page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(m_prebuilt, 0, 0);
    grid->addWidget(m_prebuiltView, 0, 1, 1, 2);
    grid->addWidget(scriptOnly, 1, 1);
    grid->addWidget(nameScript, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // Choosing is selecting: the list also takes a current row, unselected, when it gets the
    // focus, and that must not empty the hotkey being edited.
    connect(m_prebuilt, &QListWidget::itemSelectionChanged, this, [this] { OnPrebuiltChange(); });
    connect(scriptOnly, &QPushButton::clicked, this, [this] { OnSelectScriptOnly(); });
    connect(nameScript, &QPushButton::clicked, this, [this] { OnSelectNameScript(); });
    return page;
}

QWidget* CScriptWizardDlg::BuildOrderPage()
{
    auto* page = new QWidget;
    m_orderForm = new COrderScriptDlg(m_catalogue, page);
    QPushButton* build = Button("Build Script", kBuildId, page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_orderForm, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(build);
    layout->addLayout(row);
    connect(build, &QPushButton::clicked, this, [this] { OnBuildScript(); });
    return page;
}

// Called both directly and by the tab signal. For a tab that is not current it only switches, and
// the nested call from the signal does the rest, so the order form loads the script once, not
// twice.
void CScriptWizardDlg::ShowTab(int tab)
{
    if (m_tabs->currentIndex() != tab)
    {
        // The change signal comes back here.
        m_tabs->setCurrentIndex(tab);
        return;
    }
    // The form gets m_script, not the text of the script edit; typing there reaches m_script when
    // OnAdd, OnCommit or OnCopy reads the edit.
    if (tab == 2)
        m_orderForm->LoadScript(m_script);
}

int CScriptWizardDlg::CurrentTab() const
{
    return m_tabs->currentIndex();
}

void CScriptWizardDlg::ShowEdits()
{
    m_nameEdit->setText(Latin1(m_name));
    m_hotKeyEdit->setText(Latin1(m_hotKey));
    m_scriptEdit->setText(Latin1(m_script));
}

void CScriptWizardDlg::OnCategoryChange()
{
    std::string category = m_categories->currentText().toLatin1().toStdString();
    m_tipView->SetHtmlText("");
    m_subCategories->clear();
    m_commands->clear();
    for (const std::string& action : m_catalogue.SubCategories(category))
        m_subCategories->addItem(Latin1(action));
    // Set last, because a selection change in the sub category list would run OnSubCategoryChange,
    // which empties the tip.
    m_tipView->SetHtmlText(m_catalogue.CategoryTip(category));
}

void CScriptWizardDlg::OnSubCategoryChange()
{
    QListWidgetItem* item = m_subCategories->currentItem();
    m_tipView->SetHtmlText("");
    m_commands->clear();
    if (item == nullptr)
        return;
    std::string action = item->text().toLatin1().toStdString();
    for (const std::string& command : m_catalogue.Commands(action))
        m_commands->addItem(Latin1(command));
    m_tipView->SetHtmlText(m_catalogue.ActionTip(action));
}

void CScriptWizardDlg::OnCommandChange()
{
    QListWidgetItem* item = m_commands->currentItem();
    // Losing the current command keeps the selected edit as it is, so a command picked before can
    // still be added.
    if (item == nullptr)
        return;
    std::string command = item->text().toLatin1().toStdString();
    m_selected->setText(Latin1(command));
    m_tipView->SetHtmlText(m_catalogue.CommandTip(command));
}

void CScriptWizardDlg::OnAdd()
{
    std::string command = Text(m_selected);
    // Joins onto the edit's text rather than m_script, so changes typed by hand are kept.
    std::string script = Text(m_scriptEdit);
    std::string joined = scriptbuilder::JoinCommand(script, command);
    if (joined == script)
        return;
    // Checked before m_script is touched, so a refusal changes nothing. A script of exactly
    // kMaxScript characters still fits.
    if (joined.size() > scriptbuilder::kMaxScript)
    {
        // Cutting would leave half a statement at the end.
        platform::MessageBox("The script would be longer than 499 characters.");
        return;
    }
    m_script = joined;
    m_scriptEdit->setText(Latin1(m_script));
    m_selected->clear();
}

// Previews the chosen prebuilt: the three edits are emptied, while m_name and m_script take its
// name and script. The edits get them only through one of the two select buttons, and a commit
// before that reads the emptied edits.
void CScriptWizardDlg::OnPrebuiltChange()
{
    const QList<QListWidgetItem*> chosen = m_prebuilt->selectedItems();
    if (chosen.isEmpty())
        return;
    QListWidgetItem* item = chosen.front();
    m_nameEdit->clear();
    m_hotKeyEdit->clear();
    m_scriptEdit->clear();
    m_prebuiltView->SetHtmlText("");
    HotKeyCatalogue::Prebuilt prebuilt;
    m_catalogue.FindPrebuilt(item->text().toLatin1().toStdString(), prebuilt);
    m_name = prebuilt.name.substr(0, scriptbuilder::kMaxName);
    m_script = prebuilt.script.substr(0, scriptbuilder::kMaxScript);
    m_prebuiltView->SetHtmlText(scriptbuilder::PrebuiltDescription(m_name, m_script, prebuilt.tip));
}

void CScriptWizardDlg::OnSelectScriptOnly()
{
    m_nameEdit->clear();
    m_hotKeyEdit->clear();
    m_scriptEdit->setText(Latin1(m_script));
}

void CScriptWizardDlg::OnSelectNameScript()
{
    m_nameEdit->setText(Latin1(m_name));
    m_hotKeyEdit->clear();
    m_scriptEdit->setText(Latin1(m_script));
}

// Replaces the whole script instead of adding to it. When the order form cannot build, the script
// and its edit stay as they were and the form's information line tells what is missing.
void CScriptWizardDlg::OnBuildScript()
{
    std::string built;
    if (!m_orderForm->BuildScript(built))
        return;
    m_script = built;
    m_scriptEdit->setText(Latin1(m_script));
}

void CScriptWizardDlg::OnResetKey()
{
    m_hotKeyEdit->clear();
}

void CScriptWizardDlg::ShowResetKey(bool shown)
{
    // Kept apart from the widget, whose isVisible() is also false while the dialog itself is
    // hidden.
    m_resetKeyShown = shown;
    m_resetKey->setVisible(shown);
}

// Writes a captured key name into the edit only when IsHotKeyUsed does not find it among the
// list's rows. A key that gives no name leaves the edit as it was. m_hotKey takes the edit's text
// later, in ReadEdits.
void CScriptWizardDlg::CaptureKey(QKeyEvent* event)
{
    std::string name;
    if (CaptureKeyEvent(GetSystem().GetHotKeyMap(), *event, name) != KeyCapture::kNamed)
        return;
    if (IsHotKeyUsed(m_list.GetRows(), name))
    {
        platform::MessageBox(CHotKeyCfgDlg::kUsedText);
        return;
    }
    m_hotKeyEdit->setText(Latin1(name));
}

bool CScriptWizardDlg::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type type = event->type();
    if (watched == m_hotKeyEdit && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride ||
                                    type == QEvent::KeyRelease))
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease)
        {
            std::string ignored;
            NameKeyEvent(GetSystem().GetHotKeyMap(), *key, ignored);
            return true;
        }
        // Tab, Esc, Enter and the arrows are captured too; typed characters go nowhere.
        CaptureKey(key);
        // Swallowing the press keeps it from the edit and from keyPressEvent, where Enter would
        // end the builder. A ShortcutOverride goes on to its normal handling.
        return type != QEvent::ShortcutOverride;
    }
    return QDialog::eventFilter(watched, event);
}

// Enter pressed in the order form or the hotkey edit does not get here, as both consume it. The
// keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys act alike;
// with Ctrl or Shift held the key goes to QDialog.
void CScriptWizardDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter on a focused button presses it, as Space does; elsewhere it ends the builder as
    // OK does, writing nothing back.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CScriptWizardDlg::ReadEdits()
{
    std::string name = Text(m_nameEdit).substr(0, scriptbuilder::kMaxName);
    // A null refusal means the name is accepted. The check comes before the first assignment, so a
    // refused name leaves all three members unchanged.
    if (const char* refusal = scriptbuilder::CheckDisplayName(name))
    {
        platform::MessageBox(refusal);
        return false;
    }
    m_name = name;
    m_hotKey = Text(m_hotKeyEdit).substr(0, scriptbuilder::kMaxKey);
    m_script = Text(m_scriptEdit).substr(0, scriptbuilder::kMaxScript);
    return true;
}

bool CScriptWizardDlg::OnCommit()
{
    if (!ReadEdits())
        return false;
    // The row is written before accept() ends the dialog; a refusal in ReadEdits keeps it open
    // with the edits as they are.
    m_list.SetFocusRow({m_name, m_hotKey, m_script});
    accept();
    return true;
}

bool CScriptWizardDlg::OnCopy()
{
    std::string name = scriptbuilder::CopyName(m_name);
    if (const char* refusal = scriptbuilder::CheckDisplayName(name))
    {
        platform::MessageBox(refusal);
        return false;
    }
    m_name = name;
    // The copy starts without a key, since two rows sharing one would break the rule that
    // CaptureKey enforces.
    m_hotKey.clear();
    m_script = Text(m_scriptEdit).substr(0, scriptbuilder::kMaxScript);
    m_list.AppendFocusRow({m_name, m_hotKey, m_script});
    ShowEdits();
    return true;
}
