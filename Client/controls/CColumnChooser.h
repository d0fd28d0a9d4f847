#pragma once

#include "CRect.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// The column-setup control of the list windows' configuration dialogs: the user moves column
// names from the available list to the chosen list and orders them. Each chosen entry keeps
// its column's index, so names that differ only in case, or repeat, stay apart. GUI thread;
// owns its child controls.
class CColumnChooser : public QWidget
{
public:
    static constexpr int kAvailableId = 100;
    static constexpr int kChosenId = 101;
    static constexpr int kAddId = 105;
    static constexpr int kRemoveId = 106;
    static constexpr int kUpId = 107;
    static constexpr int kDownId = 108;
    static constexpr int kDescriptionId = 109;

    CColumnChooser();
    ~CColumnChooser() override;

    int Create(const CRect& rect, QWidget* parent, int id);
    int CreateFromDlgItem(int id, QWidget* parent);

    // Fills the available list with the names in order and the chosen list with the names at
    // the 1-based indices of choice, up to the first value of 0 or less; indices past the
    // names are skipped.
    void SetColumns(const std::vector<std::string>& names, const std::vector<int>& choice);
    // The chosen columns as 1-based indices, in their shown order.
    std::vector<int> GetChosen() const;
    // One text per name, shown below the lists for the selected available column.
    void SetDescriptions(std::vector<std::string> descriptions);

    QListWidget* AvailableList() const { return m_available; }
    QListWidget* ChosenList() const { return m_chosen; }
    QPushButton* Button(int id) const;
    QLabel* DescriptionLine() const { return m_description; }

    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnAvailableSelChange();
    void Reposition();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QListWidget* m_available;
    QListWidget* m_chosen;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
    QLabel* m_description;
    std::vector<std::string> m_descriptions;
};
