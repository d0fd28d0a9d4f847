/*
 * Builds the loader panel and turns a basket definition file into stored orders and grid rows.
 * Browse puts a path into the combo box and Load takes whatever text the box shows, so a typed
 * path works as well as a picked one. LoadFile parses the whole file first, settles name clashes
 * with the user, and then applies the parsed lines in file order. The order manager and the
 * window's grid are filled side by side, one row per applied line.
 */
#include "CBasketLoaderPanel.h"

#include "BasketFile.h"
#include "CBasketGridPanel.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FileSave.h"
#include "PerDefOrderSending.h"
#include "Prompts.h"
#include "frmPerDefOrder.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

CBasketLoaderPanel::CBasketLoaderPanel(frmPerDefOrder& window, QWidget* parent)
    : BasketPanel(window, parent, kHeight, true)
{
    auto* frame = new QGroupBox(QStringLiteral("Basket Loader"), this);
    frame->setGeometry(4, 0, 592, kHeight - 4);
    auto* caption = new QLabel(QStringLiteral("Basket File"), this);
    caption->setGeometry(12, 24, 70, 22);
    m_file = new QComboBox(this);
    m_file->setEditable(true);
    m_file->setInsertPolicy(QComboBox::NoInsert);
    m_file->setGeometry(84, 24, 340, 22);
    controls::SetDlgCtrlID(m_file, IDC_FILE);
    static constexpr std::pair<int, const char*> kButtons[] = {{IDC_BROWSE, "Browse..."},
                                                               {IDC_LOAD, "Load"}};
    int x = 432;
    for (const auto& [id, text] : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setGeometry(x, 23, 74, 24);
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, id);
        // The init-capture copies the id into the lambda, because the loop variable is gone by the
        // time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, id = id] {
            if (id == IDC_BROWSE)
                OnBrowse();
            else
                OnLoad();
        });
        x += 80;
    }
}

// Accepting the event ends its journey here, so the parent widget does not get to act on these
// keys either.
void CBasketLoaderPanel::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape do nothing here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape)
        return event->accept();
    BasketPanel::keyPressEvent(event);
}

void CBasketLoaderPanel::OnBrowse()
{
    std::string path;
    if (!GetSystem().BrowseFile(path, true, OFN_FILEMUSTEXIST,
                                "Open Basket Definition File for loading"))
        return;
    // The cut to kMaxPath comes before the search, so the text looked up is the same text that
    // gets added.
    const QString name = QFile::decodeName(QByteArray::fromStdString(path)).left(kMaxPath);
    if (m_file->findText(name, Qt::MatchStartsWith) < 0)
        m_file->addItem(name);
    // The second lookup finds either the entry that was there before or the one just added.
    m_file->setCurrentIndex(m_file->findText(name, Qt::MatchStartsWith));
}

void CBasketLoaderPanel::OnLoad()
{
    LoadFile(QFile::encodeName(m_file->currentText().left(kMaxPath)).toStdString());
}

int CBasketLoaderPanel::LoadFile(const std::string& path)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    CBasketGridPanel* grid = m_window.GetGridPanel();
    // Without a manager or a grid there is nowhere to put the orders, so the load ends quietly
    // with 0, before the file is opened.
    if (manager == nullptr || grid == nullptr)
        return 0;
    std::string bytes;
    if (!platform::LoadFile(path, bytes))
    {
        platform::MessageBox(BasketFile::kOpenError, BasketFile::kLoadErrorTitle,
                             MB_OK | MB_ICONERROR);
        return 0;
    }
    // The parser puts its questions through these callbacks. FindGroup gives 0 for an unknown
    // name, and an answer other than OK counts as a refusal to create the basket.
    BasketFile::Questions questions;
    questions.hasBasket = [manager](const std::string& name) {
        return BasketFile::FindGroup(*manager, name) != 0;
    };
    questions.createBasket = [](const std::string& name) {
        return platform::MessageBox(BasketFile::BasketQuestion(name), BasketFile::kAdviceTitle,
                                    MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    };
    questions.triggersIgnored = [] { platform::MessageBox(BasketFile::kTriggersText); };
    // The whole file is read before anything is entered: orders of names their basket holds
    // already are the trader's to decide on first.
    std::vector<BasketFileLine> lines = BasketFile::Read(bytes, questions);
    const std::vector<int> clashes = BasketFile::Clashes(lines, *manager);
    if (!clashes.empty())
    {
        // Replace deletes the stored orders before the new ones go in, and copies renames the
        // lines read from the file instead. With another answer the load returns while no order
        // has been entered or deleted.
        const int answer = platform::MessageBox(BasketFile::ClashQuestion(clashes, *manager),
                                                BasketFile::kAdviceTitle, BasketFile::kClashBox);
        if (answer == BasketFile::kReplace)
        {
            for (int id : clashes)
                DeletePerDefOrder(*manager, id);
        }
        else if (answer == BasketFile::kCopies)
            BasketFile::RenameCopies(lines, *manager);
        else
            return 0;
    }
    int loaded = 0;
    // The file's orders reach the disk in one write of the store, once they are in.
    CfgCommitBatch batch;
    for (const BasketFileLine& line : lines)
    {
        // A stop line ends the load. Rows and batch are completed before the message box, since
        // the box blocks until it is answered; a stop line with an empty error text ends without a
        // message.
        if (line.result == BasketFileLine::kStop)
        {
            // The rows loaded so far stand in the grid behind the box, and on disk.
            grid->WriteAppendedRows();
            batch.End();
            if (!line.error.empty())
                platform::MessageBox(line.error, BasketFile::kLoadErrorTitle, MB_OK | MB_ICONERROR);
            break;
        }
        bool groupCreated = false;
        // Apply enters the order and returns its id, which the grid needs for the row. If a basket
        // was created on the way, the window is told before that row is appended.
        const int id = BasketFile::Apply(line, *manager, &groupCreated);
        if (groupCreated)
            m_window.OnBasketsChanged();
        grid->AppendOrderRow(id);
        ++loaded;
    }
    // This runs after a stop too, because the break leads here. With three good lines and a stop
    // on the fourth, the result is 3.
    grid->FinishAppending();
    return loaded;
}
