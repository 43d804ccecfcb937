#pragma once
// The window's JobPoster: a task a job's worker thread posts becomes a queued
// call on this object's thread (the user-interface thread), run by Qt's event
// loop in the order posted. Tasks still queued when the object goes are
// dropped.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

#include "core/jobs/job_poster.h"

namespace kestrel {

class QtJobPoster final : public QObject, public JobPoster {
    Q_OBJECT
public:
    explicit QtJobPoster(QObject* parent = nullptr) : QObject(parent) {}

    void Post(std::function<void()> task) override {
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
    }
};

}  // namespace kestrel
