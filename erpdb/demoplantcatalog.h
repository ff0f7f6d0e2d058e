#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace ErpDb::Internal {
class PlantDatabase;
}

// The fixed part of the demo plant: names, products, settings and layouts.
namespace ErpDb::Internal::DemoCatalog {

struct Product
{
    qint64 sequencial = 0;
    QString code;
    QString description;      // "Picanha Bovina Resfriada"
    bool frozen = false;
    double kilos = 0;         // net weight of a box
    int pieces = 0;
    bool fixedWeight = false;
    int shelfDays = 0;
};

int maxProducts();
// Chilled and frozen variants of a cut alternate, so a few products span both kinds.
Product product(int index);

QString companyName(int company);
QString factoryCode(int company);
QStringList blockReasons();

enum DemoUser : quint8 { Operador, Supervisor, Conferente };
QString userName(DemoUser user);
QStringList userNames();

struct Employee
{
    qint64 code = 0;
    QString name;
    QString user;             // empty: no database user
    QVariant manualPermission; // PERMITE_ENDERECAMENTO_MANUAL, null for one of them
};
std::vector<Employee> employees();

struct SettingsCounts
{
    int barcodeLayouts = 0;
    int addressLabelLayouts = 0;
    int collectorLayouts = 0;
};

// Company parameters, workstation readers (station among them), barcode layouts and
// collector layouts.
SettingsCounts insertPlantSettings(PlantDatabase *db, const QString &station);

} // namespace ErpDb::Internal::DemoCatalog
