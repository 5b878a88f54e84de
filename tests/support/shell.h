#pragma once

#include "host/shell.h"

#include <QList>

namespace host {

// For tests: records the paths and answers with a scripted result.
class RecordingShellService : public ShellService
{
public:
    bool shellExecuteOpen(QWidget *, const QString &path) override
    {
        m_paths.append(path);
        return m_result;
    }
    void setResult(bool ok) { m_result = ok; }
    const QList<QString> &paths() const { return m_paths; }

private:
    QList<QString> m_paths;
    bool m_result = true;
};

} // namespace host
