#pragma once

// The demo plants the bench measures: built once per schema, each in its folder or in
// its database of the server, and copied for the measurements that write.

#include "bench/server.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace Bench {

// A plant: the folder of its erp.db, or its database on the server.
struct Plant
{
    Engine engine = Engine::Sqlite;
    QString location;
    bool onServer() const { return engine == Engine::Postgresql; }
};

// The plant of that size under the bench's folder (SQLite), or its database on the
// server, named by the size and the schema it was built with.
Plant plantOf(Engine engine, const QString &root, const QString &sizeName);
// Generates the plant of that size (the bench's --generate-only).
int generate(const Plant &plant, const QString &sizeName);
// Builds the plant on first use, in a process of its own, so that the generator's
// memory is not this one's peak.
void ensurePlant(const Plant &plant, const QString &sizeName);

// A plant's database copied into a folder of its own, or into a database of the
// server, removed with it.
class PlantCopy
{
public:
    PlantCopy(const QString &root, const Plant &plant, const QString &plantName);
    ~PlantCopy();
    PlantCopy(const PlantCopy &) = delete;
    PlantCopy &operator=(const PlantCopy &) = delete;
    Plant plant() const { return m_plant; }
    QString path() const { return m_plant.location; }

private:
    QTemporaryDir m_dir;
    Plant m_plant;
};

// Opens the plant's database as the library's "Data_Base" for the length of work.
void onPlant(const Plant &plant, const std::function<void()> &work);
// Runs work on a copy of the plant, so that every run finds the plants as generated.
void onCopyOfPlant(const QString &root, const Plant &plant, const std::function<void()> &work);

// The options that open the plant's database under that Qt connection name.
ErpDb::OpenOptions openOptions(const Plant &plant, const QString &connectionName);

} // namespace Bench
