#include "framework/qt/QtMenuBar.h"

#include "framework/qt/QtText.h"

#include "framework/forms/Application.h"
#include "framework/menus/MainMenu.h"
#include "framework/menus/MenuItem.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

QtMenuBar::QtMenuBar(QWidget* window, std::function<TMainMenu*()> menu, std::function<void()> relayout)
    : window_(window), menu_(std::move(menu)), relayout_(std::move(relayout))
{}

bool QtMenuBar::Visible() const { return bar_ && !bar_->isHidden(); }

void QtMenuBar::ScheduleUpdate()
{
    if (pending_)
        return;
    pending_ = true;
    // The window owns the bar and this object lives as long as the window: while the
    // window is there, so is this.
    QPointer<QWidget> window = window_;
    QTimer::singleShot(0, window_, [this, window] {
        if (!window)
            return;
        pending_ = false;
        Update();
    });
}

void QtMenuBar::Drop()
{
    if (!bar_)
        return;
    bar_->hide();
    bar_->deleteLater();
    bar_ = nullptr;
}

void QtMenuBar::Update()
{
    pending_ = false;
    TMainMenu* menu = menu_();
    if (!menu) {
        Drop();
        actions_.clear();
        relayout_();
        return;
    }
    if (bar_ && builtVersion_ == menu->StructureVersion()) {
        for (auto it = actions_.begin(); it != actions_.end(); ++it) {
            TMenuItem* item = it.key();
            QAction* action = it.value();
            if (!action)
                continue;
            action->setText(ToQString(item->Caption()));
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            action->setEnabled(item->Enabled());
        }
        return;
    }
    Drop();
    actions_.clear();
    bar_ = new QMenuBar(window_);
    bar_->setNativeMenuBar(false);
    BuildItems(menu->Items(), bar_);
    builtVersion_ = menu->StructureVersion();
    bar_->show();
    relayout_();
}

void QtMenuBar::BuildItems(TMenuItem* parent, QWidget* menu)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible())
            continue;
        QString caption = ToQString(item->Caption());
        QAction* action;
        if (item->Count() > 0) {
            auto* sub = new QMenu(caption, menu);
            BuildItems(item, sub);
            action = sub->menuAction();
        } else {
            action = new QAction(caption, menu);
        }
        action->setCheckable(item->Checked());
        action->setChecked(item->Checked());
        action->setEnabled(item->Enabled());
        if (auto* bar = qobject_cast<QMenuBar*>(menu))
            bar->addAction(action);
        else
            static_cast<QMenu*>(menu)->addAction(action);
        if (item->Count() == 0) {
            QPointer<QWidget> window = window_;
            QObject::connect(action, &QAction::triggered, action, [this, item, window] {
                Guarded(item, [item] { item->Click(); });
                // Qt toggles checkable actions itself; the model's state decides. The
                // command may have closed and freed the window (and this with it).
                if (window)
                    ScheduleUpdate();
            });
        }
        actions_[item] = action;
    }
}
