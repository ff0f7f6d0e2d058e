#pragma once

// The demo plants the bench measures: built once per schema, each in its folder, and
// copied for the measurements that write.

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace Bench {

// The plant's database in its own folder under the bench's.
QString plantFolder(const QString &root, const QString &sizeName);
// Generates the plant of that size in folder (the bench's --generate-only).
int generate(const QString &folder, const QString &sizeName);
// Builds the plant on first use, in a process of its own, so that the generator's
// memory is not this one's peak.
void ensurePlant(const QString &folder, const QString &sizeName);

// A plant's database copied into a folder of its own, removed with it.
class PlantCopy
{
public:
    PlantCopy(const QString &root, const QString &folder, const QString &plantName);
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Opens the plant's database as the library's "Data_Base" for the length of work.
void onPlant(const QString &folder, const std::function<void()> &work);
// Runs work on a copy of the plant in folder, so that every run finds the plants as generated.
void onCopyOfPlant(const QString &root, const QString &folder, const std::function<void()> &work);

} // namespace Bench
