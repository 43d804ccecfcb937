#pragma once
// Turns what the open document tells its listeners into one Qt signal, for
// the window parts that only need to look again (the undo and redo commands'
// texts).

#include <QObject>

#include "core/document/vadodediz_list.h"

namespace kestrel {

class DocumentEventRelay final : public QObject, public VadodedizListListener {
    Q_OBJECT
public:
    explicit DocumentEventRelay(VadodedizList& document, QObject* parent = nullptr)
        : QObject(parent), m_document(document) {
        m_document.AddListener(this);
    }
    ~DocumentEventRelay() override { m_document.RemoveListener(this); }

    void DocumentChanged() override { emit Happened(); }
    void DocumentReset() override { emit Happened(); }
    void DocumentOpened() override { emit Happened(); }
    void DocumentSaved() override { emit Happened(); }
    void DocumentStepRecorded(const UndoStepName&) override { emit Happened(); }
    void DocumentStepApplied() override { emit Happened(); }

signals:
    void Happened();

private:
    VadodedizList& m_document;
};

}  // namespace kestrel
