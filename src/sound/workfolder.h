#pragma once

#include <QString>

#include <functional>

namespace sound {

// Where the speech's pieces are written while they are read back: the
// user's runtime folder (memory, cleared at logout) when there is one, else
// the temporary folder.
QString workFolderParent();

// The pattern of the program's work folder in `parent`: the executable's
// base name, the process id and QTemporaryDir's six random characters
// ("274-1234-XXXXXX"), so that a later start can tell whose folder it is.
QString workFolderTemplate(const QString &parent, const QString &baseName);

// True while a process of that id runs.
bool processRunning(qint64 pid);

// Removes the folders of `parent` that a killed run of the program left:
// named as workFolderTemplate() names them, owned by this user, and of a
// process no longer running. Returns how many went.
int removeStaleWorkFolders(const QString &parent, const QString &baseName,
                           const std::function<bool(qint64)> &running = processRunning);

} // namespace sound
