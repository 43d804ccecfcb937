#pragma once
// A clipboard that keeps its text in memory.

#include "gui/util/clipboard.h"

namespace kestrel::test {

class FakeClipboard final : public Clipboard {
public:
    QString Text() const override { return m_text; }
    void SetText(const QString& text) override {
        m_text = text;
        ++m_setCount;
    }
    int SetCount() const { return m_setCount; }

private:
    QString m_text;
    int m_setCount = 0;
};

}  // namespace kestrel::test
