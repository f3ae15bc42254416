#pragma once

#include <QObject>

// Passes pointer entry, movement and exit of every widget of ours to the model's
// tracking, and mouse buttons of painted widgets to the model.
class QtPointerFilter : public QObject {
public:
    static QtPointerFilter* Instance();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
