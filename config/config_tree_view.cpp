/*
 * Shows the sensor as a root item, with `kConfigGroups` group items under it and each
 * configuration either under its group or directly under the root. Each item's kind, group, number
 * and icon index live in item data roles. `FillTree` rebuilds the children from the manager's
 * store, and selection changes feed `UpdateCommandStates`, which passes the enabled commands for
 * the selected kind to the manager. One event filter on the tree, its viewport and its scroll bar
 * handles keys, the context menu and a hand-made drag: a press records an item, a move past the
 * drag distance calls `BeginDrag`, later moves go to `DragMove`, and the release goes to `Drop`.
 * Icons also carry the cut and active marks, so several methods decide what an item is by its icon
 * index.
 */
#include "config/config_tree_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config/config_manager.h"
#include "core/sensor_command.h"
#include "services/free_while_busy.h"
#include "window/direct_call.h"
#include "window/main_window.h"
#include "window/menu_table.h"

namespace {
// During a drag, a pointer within this many pixels of the viewport's top or bottom edge scrolls
// the tree one step on each move event.
constexpr int kEdgePixels = 10;

QString Q(const std::u16string& s) {
    return QString::fromStdU16String(s);
}
}  // namespace

CConfigTreeView::CConfigTreeView(CConfigManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager) {
    setObjectName(QStringLiteral("CConfigTreeView"));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("id1037"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIndentation(21);
    tree_->setIconSize(QSize(16, 16));
    tree_->setUniformRowHeights(true);
    tree_->setStyleSheet(QStringLiteral("QTreeView::item { height: 19px; }"));
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setDragEnabled(false);
    tree_->setContextMenuPolicy(Qt::DefaultContextMenu);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    // The commands follow the selection: while the window is busy the tree
    // takes no click, key or menu (window/page_input_gate.h).
    RefuseWhileBusy(*tree_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    // Its keys here, after the window's filters: the main window leaves them
    // to the tree, and a wait's input guard drops them first.
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    // The scroll bar is watched too, because the `Wheel` case in `eventFilter` checks no watched
    // object, so a wheel turn over the bar during a drag also hides the drag image.
    tree_->verticalScrollBar()->installEventFilter(this);
    // The selection, not the current item: a click on empty space leaves the
    // current item but selects nothing, and the commands follow that.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // `FillTree` deletes and adds items, which emits selection changes. Those are ignored
        // while `filling_` is set, and `FillTree` calls `UpdateCommandStates` itself once the tree
        // is complete.
        if (!filling_) UpdateCommandStates(selectedItem());
    });
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { OnExpanded(i, true); });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) { OnExpanded(i, false); });
    // A parentless tool-tip window can follow the cursor past the tree's edges. It ignores the
    // mouse, so the moves keep reaching the viewport under it. Having no parent, it is deleted
    // through the `destroyed` connection below.
    dragImage_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    dragImage_->setObjectName(QStringLiteral("dragImage"));
    dragImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QObject::destroyed, dragImage_, &QObject::deleteLater);
}

// Cuts the strip into 16x16 icons side by side, so icon 3 is the strip's pixels x 48 to 63. A
// strip that fails to load gives `kCount` empty icons, so lookups stay in range. Items already
// shown keep their old pictures until `SetIcon` runs on them again.
void CConfigTreeView::LoadIcons(const QString& stripPath) {
    const QPixmap strip(stripPath);
    icons_.clear();
    for (int i = 0; i < TreeIcon::kCount; ++i)
        icons_.push_back(strip.isNull() ? QIcon() : QIcon(strip.copy(i * 16, 0, 16, 16)));
}

QIcon CConfigTreeView::icon(int index) const {
    // Before `LoadIcons`, or for an index out of range, this gives an empty icon rather than
    // reading past the list.
    return index >= 0 && index < icons_.size() ? icons_[index] : QIcon();
}

void CConfigTreeView::ReloadTexts() {
    if (CVarnisDatamatrixDlg* dlg = manager_.window()) setWindowTitle(dlg->text(1073));
}

int CConfigTreeView::IconOf(const QTreeWidgetItem* item) {
    // A null item yields -1, which `KindOf` and `UpdateCommandStates` also pass for no item.
    return item ? item->data(0, IconRole).toInt() : -1;
}

void CConfigTreeView::SetIcon(QTreeWidgetItem* item, int icon) {
    if (!item) return;
    // The index is kept in `IconRole` next to the picture, because the marks are read back as this
    // number; the picture itself cannot be compared.
    item->setData(0, IconRole, icon);
    item->setIcon(0, this->icon(icon));
}

QTreeWidgetItem* CConfigTreeView::selectedItem() const {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // The tree is in single-selection mode, so this is the only selected item. It is null after a
    // click on empty space cleared the selection.
    return selected.isEmpty() ? nullptr : selected.front();
}

QTreeWidgetItem* CConfigTreeView::itemOfGroup(int group) const {
    // Groups are numbered from 1 and stored at `group - 1`. Group 0, meaning no group, and numbers
    // above `kConfigGroups` give null.
    return group >= 1 && group <= kConfigGroups ? groups_[static_cast<std::size_t>(group - 1)] : nullptr;
}

QTreeWidgetItem* CConfigTreeView::itemOfConfig(int number) const {
    // Searches two levels: configurations directly under the root, then the children of every
    // top-level item. Only configurations sit under groups. The first match wins, and the result
    // is null before the first `FillTree`.
    if (!root_) return nullptr;
    for (int i = 0; i < root_->childCount(); ++i) {
        QTreeWidgetItem* top = root_->child(i);
        if (top->data(0, KindRole).toInt() == ConfigItem && top->data(0, NumberRole).toInt() == number)
            return top;
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->data(0, NumberRole).toInt() == number) return top->child(j);
    }
    return nullptr;
}

void CConfigTreeView::ShowRootText() {
    if (!root_) return;
    const MainDialogState& s = manager_.window()->state();
    // Until the sensor page writes the sensor name and location, the type names the root.
    root_->setText(0, Q(s.m_strTreeRootText.empty() ? s.m_strSensorType : s.m_strTreeRootText));
}

void CConfigTreeView::FillTree() {
    filling_ = true;
    MainDialogState& s = manager_.window()->state();
    const ConfigStore& store = manager_.store();
    // The root is made once and kept across refills; only its children are rebuilt, so selection
    // can return to the same root item.
    if (!root_) {
        root_ = new QTreeWidgetItem(tree_);
        root_->setData(0, KindRole, RootItem);
        SetIcon(root_, TreeIcon::kSensor);
        tree_->setCurrentItem(root_);
    }
    ShowRootText();
    // The items go: no handle of them may outlive the refill.
    highlighted_ = dragItem_ = dropTarget_ = pressItem_ = nullptr;
    dragging_ = false;
    // Deleting a group item also deletes the configuration items under it.
    for (QTreeWidgetItem* child : root_->takeChildren()) delete child;
    for (int g = 1; g <= kConfigGroups; ++g) {
        auto* item = new QTreeWidgetItem(root_);
        // The store's group names are read at index `g`, while `groups_` uses `g - 1`.
        item->setText(0, Q(store.groupNames[static_cast<std::size_t>(g)]));
        item->setData(0, KindRole, GroupItem);
        item->setData(0, GroupRole, g);
        SetIcon(item, TreeIcon::kGroup);
        groups_[static_cast<std::size_t>(g - 1)] = item;
    }
    root_->setExpanded(true);
    for (const auto& slot : store.configSlots) {
        if (!slot) continue;
        const CConfig& c = *slot;
        // A configuration whose group number is above `kConfigGroups` gets no parent and is not
        // shown.
        QTreeWidgetItem* parent = c.group >= 1 ? itemOfGroup(c.group) : root_;
        if (!parent) continue;
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, Q(ConfigItemText(c)));
        item->setData(0, KindRole, ConfigItem);
        item->setData(0, GroupRole, c.group);
        item->setData(0, NumberRole, c.number);
        SetIcon(item, ConfigIcon(c));
        if (c.group >= 1) {
            // A group holding an active configuration takes the active-group icon, which
            // `UpdateCommandStates` and `ClearActiveMark` read as the group being active.
            if (c.active) SetIcon(parent, TreeIcon::kActiveGroup);
            // `expanded_`, kept by `OnExpanded`, restores each group's open state across refills.
            // `filling_` stops these calls from overwriting it.
            if (expanded_[static_cast<std::size_t>(c.group - 1)]) parent->setExpanded(true);
        }
    }
    tree_->setCurrentItem(root_);
    root_->setSelected(true);
    filling_ = false;
    // The leaving flag is cleared before the call below, because `UpdateCommandStates` does
    // nothing while it is set.
    s.m_bLeavingConfigView = 0;
    UpdateCommandStates(root_);
}

void CConfigTreeView::OnExpanded(QTreeWidgetItem* item, bool expanded) {
    // `DragMove` expands every group it passes over. That happens while `dragging_` is set, so
    // those expansions are not remembered as the user's choice.
    if (dragging_ || filling_ || !item || item->data(0, KindRole).toInt() != GroupItem) return;
    const int g = item->data(0, GroupRole).toInt();
    if (g >= 1 && g <= kConfigGroups) expanded_[static_cast<std::size_t>(g - 1)] = expanded ? 1 : 0;
}

SelectionKind CConfigTreeView::KindOf(QTreeWidgetItem* item) const {
    return SelectionKindOf(item ? IconOf(item) : -1, item && item->parent() == root_);
}

void CConfigTreeView::UpdateCommandStates(QTreeWidgetItem* item) {
    if (manager_.window()->state().m_bLeavingConfigView) return;
    const int icon = item ? IconOf(item) : -1;
    const SelectionKind kind = KindOf(item);
    bool groupHasConfig = false;
    bool active = false;
    // Only a group reports whether it has configurations and whether its icon is active. An
    // ungrouped configuration counts as active with or without a cut mark. Every other kind leaves
    // both values false.
    if (kind == SelectionKind::Group) {
        groupHasConfig = item->childCount() > 0;
        active = icon == TreeIcon::kActiveGroup;
    } else if (kind == SelectionKind::Ungrouped) {
        active = icon == TreeIcon::kActiveConfig || icon == TreeIcon::kActiveConfigCut;
    }
    // By what the item is, not by its icon: a cut mark must not take the
    // trigger window from an ungrouped configuration.
    m_bTriggerWindowAllowed = kind == SelectionKind::Root || kind == SelectionKind::Ungrouped;
    manager_.ApplyCommandStates(CommandStatesFor(kind, groupHasConfig, active, manager_.clipboardFilled()));
}

void CConfigTreeView::RemoveCutMark() {
    if (!root_) return;
    for (int i = 0; i < root_->childCount(); ++i) {
        QTreeWidgetItem* top = root_->child(i);
        const int icon = IconOf(top);
        if (top->data(0, KindRole).toInt() == ConfigItem) {
            // `UncutIcon` returning the same index means the item carries no cut mark, so only
            // marked items are reset.
            if (UncutIcon(icon) != icon) SetIcon(top, UncutIcon(icon));
            continue;
        }
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* child = top->child(j);
            if (UncutIcon(IconOf(child)) != IconOf(child)) SetIcon(child, UncutIcon(IconOf(child)));
        }
    }
}

void CConfigTreeView::MarkAsCut(int number) {
    // Only one item carries a cut mark at a time. An unknown number just clears the existing mark.
    RemoveCutMark();
    if (QTreeWidgetItem* item = itemOfConfig(number)) SetIcon(item, CutIcon(IconOf(item)));
}

// Resets only the first top-level item with an active icon and then stops; a configuration inside
// a group keeps its icon. `kind` is then set from the selection's icon, cut marks included, and
// left unchanged for the root or no selection. The result is always 0.
int CConfigTreeView::ClearActiveMark(int& kind) {
    if (root_)
        for (int i = 0; i < root_->childCount(); ++i) {
            QTreeWidgetItem* top = root_->child(i);
            const int icon = IconOf(top);
            if (icon == TreeIcon::kActiveGroup) {
                SetIcon(top, TreeIcon::kGroup);
                break;
            }
            if (icon == TreeIcon::kActiveConfig || icon == TreeIcon::kActiveConfigCut) {
                SetIcon(top, TreeIcon::kConfig);
                break;
            }
        }
    const int icon = IconOf(selectedItem());
    if (icon == TreeIcon::kConfig || icon == TreeIcon::kActiveConfig || icon == TreeIcon::kActiveConfigCut ||
        icon == TreeIcon::kConfigCut)
        kind = 0;
    else if (icon == TreeIcon::kGroup || icon == TreeIcon::kActiveGroup)
        kind = 1;
    return 0;
}

int CConfigTreeView::GetSelectedItemType() const {
    const int icon = IconOf(selectedItem());
    if (icon == TreeIcon::kSensor) return 0;
    if (icon == TreeIcon::kGroup || icon == TreeIcon::kActiveGroup) return 1;
    // Covers configuration items and no selection alike.
    return -1;
}

int CConfigTreeView::dragNumber() const {
    // Gives -1 when no drag is in progress.
    return dragItem_ ? dragItem_->data(0, NumberRole).toInt() : -1;
}

int CConfigTreeView::dropGroup() const {
    QTreeWidgetItem* target = dropTarget_;
    if (!target) return 0;
    const int kind = target->data(0, KindRole).toInt();
    // A group item gives its own group, and a configuration gives the group it sits in, so
    // dropping onto a configuration in group 3 yields 3. An ungrouped configuration, the root, or
    // empty space yields 0.
    if (kind == GroupItem) return target->data(0, GroupRole).toInt();
    if (kind == ConfigItem) return target->data(0, GroupRole).toInt();
    return 0;
}

// --- Keys, context menu and drag ---

bool CConfigTreeView::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events arrive at the viewport, while keys arrive at the tree itself.
    const bool viewport = watched == tree_->viewport();
    switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == tree_) return OnKey(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::ContextMenu:
            if (watched == tree_ || viewport) {
                auto* menu = static_cast<QContextMenuEvent*>(event);
                const bool keyboard = menu->reason() == QContextMenuEvent::Keyboard;
                // A menu event on the tree carries tree coordinates. Mapping them to the viewport
                // lets `OnContextMenu` use `itemAt` in one coordinate system. Returning true keeps
                // Qt's default handling out.
                OnContextMenu(keyboard,
                              viewport ? menu->pos() : tree_->viewport()->mapFrom(tree_, menu->pos()));
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            if (viewport) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // The press sets focus but is not consumed, so the tree still selects the item,
                // and Escape can reach `OnKey` during a later drag.
                tree_->setFocus();
                if (mouse->button() == Qt::LeftButton) {
                    pressPos_ = mouse->position().toPoint();
                    pressItem_ = tree_->itemAt(pressPos_);
                }
            }
            break;
        case QEvent::MouseMove:
            if (viewport) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint pos = mouse->position().toPoint();
                // Once a drag is running, every move is consumed, so the tree itself never sees
                // the drag's moves.
                if (dragging_) {
                    DragMove(pos, mouse->modifiers());
                    return true;
                }
                // A press taken while free starts no drag once the window is
                // busy: the drag would clear the selection.
                if ((mouse->buttons() & Qt::LeftButton) && pressItem_ &&
                    !manager_.window()->state().m_bBusy &&
                    (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
                    QTreeWidgetItem* item = pressItem_;
                    // The press is cleared so one press starts at most one drag. `BeginDrag` may
                    // refuse and leave `dragging_` false; the move is consumed either way.
                    pressItem_ = nullptr;
                    BeginDrag(item);
                    if (dragging_) DragMove(pos, mouse->modifiers());
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (viewport) {
                pressItem_ = nullptr;
                if (dragging_) {
                    Drop();
                    return true;
                }
            }
            break;
        case QEvent::Wheel:
            // The wheel scrolls the items away from under the image. The next move inside the
            // viewport shows it again at the new spot.
            if (dragging_) dragImage_->hide();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool CConfigTreeView::OnKey(QKeyEvent* key) {
    CVarnisDatamatrixDlg& dlg = *manager_.window();
    MainDialogState& s = dlg.state();
    QTreeWidgetItem* item = selectedItem();
    const int icon = IconOf(item);
    const bool isConfig = item && item->data(0, KindRole).toInt() == ConfigItem;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // Escape during a drag only cancels the drag; the clipboard is left alone.
    if (dragging_ && key->key() == Qt::Key_Escape) {
        CancelDrag();
        return true;
    }
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // These keys are swallowed so they do not act on the item.
            return true;
        case Qt::Key_Escape:
            RemoveCutMark();
            // A copy stays on the clipboard; a cut is dropped.
            if (manager_.clipboardFilled() && !manager_.clipboardIsCopy()) manager_.ClearClipboard();
            return true;
        case Qt::Key_Delete:
            // While the view is being left, Delete does nothing. `deletePending` keeps a second
            // delete from starting while one is waiting. For anything other than a configuration,
            // Delete is swallowed when an item is selected and passed on when nothing is.
            if (s.m_bLeavingConfigView) return true;
            if (isConfig) {
                if (!manager_.deletePending()) dlg.RunCommand(MenuIds::kDelete);
                return true;
            }
            return item != nullptr;
        default:
            break;
    }
    // The keys are the menu's commands, through the same gate.
    if (ctrl && (key->key() == Qt::Key_C || key->key() == Qt::Key_X) && isConfig &&
        icon != TreeIcon::kGroup) {
        dlg.RunCommand(key->key() == Qt::Key_C ? MenuIds::kCopy : MenuIds::kCut);
        return true;
    }
    if (ctrl && key->key() == Qt::Key_V) {
        // Paste goes to the root, a group or nothing selected, never onto a configuration. Ctrl+V
        // is swallowed even when nothing is pasted.
        if (manager_.clipboardFilled() && !isConfig) dlg.RunCommand(MenuIds::kPaste);
        return true;
    }
    return false;
}

void CConfigTreeView::OnContextMenu(bool keyboard, QPoint viewportPos) {
    CVarnisDatamatrixDlg* dlg = manager_.window();
    SetDropHighlight(nullptr);
    QTreeWidgetItem* item = keyboard ? selectedItem() : tree_->itemAt(viewportPos);
    // A mouse menu first makes the item under the pointer the only selection, or clears the
    // selection over empty space, so the commands act on what was clicked. A keyboard menu keeps
    // the current selection.
    if (!keyboard) {
        tree_->clearSelection();
        if (item) {
            tree_->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    // The selection has changed by now even when the view is being left; no menu opens then.
    if (dlg->state().m_bLeavingConfigView) return;
    UpdateCommandStates(item);
    QMenu* menu = dlg->popupOfText(200);
    if (!menu) return;
    // A keyboard menu opens 5 pixels inside this widget's top-left corner, since there is no
    // pointer position to use.
    lastMenuPos_ = keyboard ? mapToGlobal(QPoint(5, 5)) : tree_->viewport()->mapToGlobal(viewportPos);
    menu->popup(lastMenuPos_);
}

void CConfigTreeView::BeginDrag(QTreeWidgetItem* item) {
    dragItem_ = item;
    // The selection is cleared before the check, so a refused drag also leaves nothing selected.
    tree_->clearSelection();
    const int icon = IconOf(item);
    if (icon == TreeIcon::kGroup || icon == TreeIcon::kSensor || icon == TreeIcon::kActiveGroup) {
        manager_.Message(6033);
        dragItem_ = nullptr;
        return;
    }
    // Only a configuration directly under the root allows the trigger window while it is dragged.
    m_bTriggerWindowAllowed = item->parent() == root_;
    // The image dragged with the cursor: the item's icon and text.
    const QRect rect = tree_->visualItemRect(item);
    QPixmap pixmap(rect.width() + 4, rect.height());
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setOpacity(0.7);
        // The pixmap is 4 pixels wider than the row, with the icon at x 2 and the text from x 22.
        // On a 19-pixel row the icon sits at y (19-16)/2 = 1.
        this->icon(icon).paint(&p, QRect(2, (rect.height() - 16) / 2, 16, 16));
        p.drawText(QRect(22, 0, rect.width(), rect.height()), Qt::AlignVCenter, item->text(0));
    }
    dragImage_->setPixmap(pixmap);
    dragImage_->resize(pixmap.size());
    // The target starts as the dragged item, so a release before any move over another item is
    // ignored by `Drop`.
    dropTarget_ = item;
    dragging_ = true;
    outside_ = false;
    copyDrag_ = false;
    // The cursor is hidden because the dragged image stands in for it.
    tree_->viewport()->setCursor(Qt::BlankCursor);
}

void CConfigTreeView::DragMove(QPoint pos, Qt::KeyboardModifiers modifiers) {
    // Ctrl held at any move makes the whole drag a copy; letting it go later does not turn the
    // drag back into a move.
    if (modifiers & Qt::ControlModifier) copyDrag_ = true;
    dragImage_->move(tree_->viewport()->mapToGlobal(pos) - QPoint(15, 15));
    if (tree_->viewport()->rect().contains(pos)) {
        dropTarget_ = tree_->itemAt(pos);
        // Hovered groups open so their configurations can be reached. `OnExpanded` ignores these
        // expansions during the drag.
        if (dropTarget_) dropTarget_->setExpanded(true);
        SetDropHighlight(dropTarget_);
        dragImage_->show();
        // With a 200-pixel viewport, y below 10 scrolls up and y above 190 scrolls down, one step
        // per move.
        if (pos.y() < kEdgePixels)
            tree_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (pos.y() > tree_->viewport()->height() - kEdgePixels)
            tree_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        outside_ = false;
    } else {
        SetDropHighlight(nullptr);
        // Outside the viewport the image keeps following the cursor, but no target is highlighted,
        // and `Drop` ignores the release.
        outside_ = true;
    }
}

void CConfigTreeView::SetDropHighlight(QTreeWidgetItem* item) {
    // Only one item is highlighted at a time. The previous item's background is reset before a new
    // one is painted.
    if (highlighted_ == item) return;
    if (highlighted_) highlighted_->setBackground(0, QBrush());
    highlighted_ = item;
    if (item) item->setBackground(0, palette().brush(QPalette::Highlight));
}

void CConfigTreeView::CancelDrag() {
    dragImage_->hide();
    // Cancelling also drops the cut mark.
    RemoveCutMark();
    tree_->viewport()->unsetCursor();
    SetDropHighlight(nullptr);
    dragging_ = false;
    dragItem_ = nullptr;
    dropTarget_ = nullptr;
}

void CConfigTreeView::Drop() {
    dragImage_->hide();
    SetDropHighlight(nullptr);
    tree_->viewport()->unsetCursor();
    // The list read after the last change first: when it refills the tree,
    // the dragged item is gone and the drop does nothing. A session that
    // ended meanwhile leaves nothing to drop onto; a window still busy after
    // the wait (a handler holds the sensor) takes no drop, as it takes no command.
    CVarnisDatamatrixDlg& dlg = *manager_.window();
    const bool waited = WaitForOutstandingCommands(dlg) == 0 && !dlg.state().m_bBusy;
    // A null `dropTarget_` over empty space is a valid drop onto the root. A release outside the
    // viewport, or onto the dragged item itself, does nothing.
    if (waited && dragging_ && dropTarget_ != dragItem_ && !outside_) {
        // The drop target's group: the root (no item), a group, or a configuration's parent.
        const bool toRoot = dropGroup() == 0;
        // These calls put the dragged configuration on the clipboard; -1 means the manager refused
        // it.
        int r = copyDrag_ ? manager_.Copy() : manager_.Cut();
        // The root takes a configuration that uses the trigger window: a copy
        // goes on as Paste onto the root does; a cut is refused there as the
        // move into its own group.
        if (r == -1 && toRoot) r = 0;
        if (r == -1) {
            manager_.Message(toRoot ? 6035 : 5999);
            manager_.ClearClipboard();
            RemoveCutMark();
        } else if (r == 0 && copyDrag_) {
            manager_.window()->state().m_bPasteAsCopy = 1;
            // A copy first needs a free slot. Without one it stops with message 6036; with one it
            // is handed to the dialogs' `RunNewItem`.
            if (manager_.CheckFreeSlot() != 0) {
                manager_.Message(6036);
                manager_.setMayPasteIntoGroup(0);
                RemoveCutMark();
            } else if (manager_.dialogs()) {
                manager_.dialogs()->RunNewItem(false);
            }
        } else if (r == 0) {
            // A cut is moved at once. If that fails, the clipboard and the cut mark are dropped
            // together with the message.
            if (manager_.MoveOrCopyClipboard({}, {}) == -1) {
                manager_.Message(6035);
                manager_.setMayPasteIntoGroup(0);
                RemoveCutMark();
                manager_.ClearClipboard();
            }
        }
    }
    // The drag state is reset in every case, including when waiting failed or the drop was
    // refused.
    dragging_ = false;
    dragItem_ = nullptr;
    dropTarget_ = nullptr;
    tree_->viewport()->update();
}
