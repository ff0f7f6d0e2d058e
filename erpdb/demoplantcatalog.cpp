/*
 * Holds the demo plant's fixed data and writes its settings rows. Products are computed on
 * request: product() turns an index into one of three variants of a row in a table of meat cuts,
 * so the same index gives the same product. insertPlantSettings is the entry point for the
 * database rows; it writes the company and reader parameters itself and then calls three helpers,
 * for barcode, collector and address label layouts. Ids are counted here from 1, so a second call
 * on the same database would write the same ids again. Nothing here draws random numbers.
 */
#include "demoplantcatalog.h"

#include "sql/errors.h"
#include "plantdatabase.h"

#include <iterator>

namespace ErpDb::Internal::DemoCatalog {

using Statement = PlantStatement;

namespace {

// The numbers are data, since product() puts them first in the product code: pork gives codes that
// begin with 3. Renumbering changes existing codes, and a value above 9 would make a code longer
// than five digits.
enum class Species { Beef = 1, Chicken = 2, Pork = 3, Offal = 4 };

// One row yields three products, chilled, frozen and export, which share its species, weight,
// pieces and weight kind.
struct Cut
{
    // UTF-8 text, decoded with fromUtf8 when the description is built.
    const char *name;
    // Grammatical gender of the name, needed to make the adjective agree: Picanha Bovina
    // Resfriada, but Contrafilé Bovino Resfriado.
    bool feminine;
    Species species;
    double kilos;
    int pieces;
    bool fixedWeight;
};

// Ordered so that the first products of a small plant mix species.
constexpr Cut kCuts[] = {
    {"Picanha Bovina", true, Species::Beef, 18.0, 12, false},
    {"Coxa de Frango", true, Species::Chicken, 18.0, 1, true},
    {"Contrafilé Bovino", false, Species::Beef, 24.0, 6, false},
    {"Lombo Suíno", false, Species::Pork, 20.0, 6, false},
    {"Alcatra Bovina", true, Species::Beef, 22.0, 6, false},
    {"Peito de Frango", false, Species::Chicken, 18.0, 1, true},
    {"Filé Mignon Bovino", false, Species::Beef, 20.0, 8, false},
    {"Costela Suína", true, Species::Pork, 20.0, 8, false},
    {"Fraldinha Bovina", true, Species::Beef, 18.0, 16, false},
    {"Sobrecoxa de Frango", true, Species::Chicken, 18.0, 1, true},
    {"Maminha Bovina", true, Species::Beef, 18.0, 14, false},
    {"Pernil Suíno", false, Species::Pork, 25.0, 3, false},
    {"Cupim Bovino", false, Species::Beef, 20.0, 6, false},
    {"Asa de Frango", true, Species::Chicken, 18.0, 1, true},
    {"Fígado Bovino", false, Species::Offal, 20.0, 4, false},
    {"Bisteca Suína", true, Species::Pork, 15.0, 1, true},
    {"Costela Bovina", true, Species::Beef, 25.0, 4, false},
    {"Filé de Peito de Frango", false, Species::Chicken, 18.0, 1, true},
    {"Acém Bovino", false, Species::Beef, 25.0, 5, false},
    {"Barriga Suína", true, Species::Pork, 22.0, 4, false},
    {"Patinho Bovino", false, Species::Beef, 24.0, 6, false},
    {"Coxinha da Asa de Frango", true, Species::Chicken, 18.0, 1, true},
    {"Língua Bovina", true, Species::Offal, 18.0, 10, false},
    {"Paleta Suína", true, Species::Pork, 24.0, 3, false},
    {"Coxão Mole Bovino", false, Species::Beef, 26.0, 3, false},
    {"Frango Inteiro", false, Species::Chicken, 20.0, 10, false},
    {"Coxão Duro Bovino", false, Species::Beef, 26.0, 3, false},
    {"Copa Lombo Suína", true, Species::Pork, 18.0, 6, false},
    {"Lagarto Bovino", false, Species::Beef, 22.0, 6, false},
    {"Meio da Asa de Frango", false, Species::Chicken, 18.0, 1, true},
    {"Músculo Bovino", false, Species::Beef, 24.0, 8, false},
    {"Coração de Frango", false, Species::Chicken, 12.0, 12, true},
    {"Paleta Bovina", true, Species::Beef, 26.0, 2, false},
    {"Moela de Frango", true, Species::Chicken, 12.0, 12, true},
    {"Rabo Bovino", false, Species::Offal, 15.0, 8, false},
    {"Toucinho Suíno", false, Species::Pork, 20.0, 4, false},
    {"Bucho Bovino", false, Species::Offal, 20.0, 6, false},
    {"Filé Mignon Suíno", false, Species::Pork, 12.0, 20, false},
    {"Mocotó Bovino", false, Species::Offal, 20.0, 10, false},
    {"Peito de Frango com Osso", false, Species::Chicken, 18.0, 1, true},
};
// Taken from the table, so a new row needs no count changed elsewhere. Its place matters, though:
// a row put in the middle shifts the code and sequencial of the products after it, and even one at
// the end moves the export line, which starts at twice this count.
constexpr int kCutCount = int(std::size(kCuts));

// Shelf life of the chilled variant only; product() uses flat values for frozen and export goods.
int chilledShelfDays(Species species)
{
    // There is no default case, so a compiler can warn when a new species is left out here.
    switch (species) {
    case Species::Beef: return 60;   // vacuum packed
    case Species::Chicken: return 12;
    case Species::Pork: return 30;
    case Species::Offal: return 15;
    }
    // Reached only by a value that is not one of the enumerators.
    return 30;
}

// Executes a prepared insert once. The values go in the order of the numbered placeholders, and
// the reset afterwards leaves the statement ready for the next row, which lets the loops below
// prepare each statement a single time.
void run(Statement &statement, const QVariantList &values)
{
    statement.bindAll(values);
    statement.step();
    statement.reset();
}

// Each layout's statement closes the box's open addressing and opens one in the
// chamber being imported into (ID_CAMARA), marked as imported. Written in the
// server's SQL: the embedded database runs it through the dialect adapter.
const char kAddressingByBox[] = R"(BEGIN
  UPDATE torvi_pcp.enderecamento_caixa
     SET data_saida = SYSDATE
   WHERE data_saida IS NULL
     AND id_lote_entrada = (SELECT MAX(x.id_lote_entrada)
                              FROM torvi_pcp.lote_entrada x
                             WHERE x.numero_caixa = TRIM(:NUMERO_CAIXA)
                               AND x.expedido = 0
                               AND x.cancelado = 0);
  INSERT INTO torvi_pcp.enderecamento_caixa
         (id_enderecamento_caixa, id_camara, id_lote_entrada, operacao, data, importado)
  SELECT torvi_pcp.sq_enderecamento_caixa.NEXTVAL, :ID_CAMARA, l.id_lote_entrada, 'I',
         NVL(:DATA_LEITURA, SYSDATE), 1
    FROM torvi_pcp.lote_entrada l
   WHERE l.id_lote_entrada = (SELECT MAX(x.id_lote_entrada)
                                FROM torvi_pcp.lote_entrada x
                               WHERE x.numero_caixa = TRIM(:NUMERO_CAIXA)
                                 AND x.expedido = 0
                                 AND x.cancelado = 0);
END;)";

// Like the statement by box, but it also looks up the address by its search code among the active
// ones of the chamber. If none matches, the subquery yields null and the box is still addressed,
// to the chamber alone. MAX picks the highest id among entries that share a box number and are
// neither shipped nor cancelled; with no such entry both statements touch no row. The UPDATE has
// to come first, or it would close the addressing that the INSERT has just opened.
const char kAddressingByPlace[] = R"(BEGIN
  UPDATE torvi_pcp.enderecamento_caixa
     SET data_saida = SYSDATE
   WHERE data_saida IS NULL
     AND id_lote_entrada = (SELECT MAX(x.id_lote_entrada)
                              FROM torvi_pcp.lote_entrada x
                             WHERE x.numero_caixa = TRIM(:NUMERO_CAIXA)
                               AND x.expedido = 0
                               AND x.cancelado = 0);
  INSERT INTO torvi_pcp.enderecamento_caixa
         (id_enderecamento_caixa, id_camara, id_endereco_almoxarifado, id_lote_entrada, operacao, importado)
  SELECT torvi_pcp.sq_enderecamento_caixa.NEXTVAL, :ID_CAMARA,
         (SELECT e.id_endereco_almoxarifado
            FROM torvi_mat.endereco_almoxarifado e
           WHERE e.id_camara = :ID_CAMARA
             AND e.busca = :ENDERECO
             AND e.ativo = 1),
         l.id_lote_entrada, 'I', 1
    FROM torvi_pcp.lote_entrada l
   WHERE l.id_lote_entrada = (SELECT MAX(x.id_lote_entrada)
                                FROM torvi_pcp.lote_entrada x
                               WHERE x.numero_caixa = TRIM(:NUMERO_CAIXA)
                                 AND x.expedido = 0
                                 AND x.cancelado = 0);
END;)";

// The converted table of a binary collector file names its columns CAMPO1 to CAMPO4
// after the descriptor C5,N5,N5,C14: collector, address code, quantity, label.
const char kAddressingFromBinary[] = R"(BEGIN
  UPDATE torvi_pcp.enderecamento_caixa
     SET data_saida = SYSDATE
   WHERE data_saida IS NULL
     AND id_lote_entrada = (SELECT MAX(x.id_lote_entrada)
                              FROM torvi_pcp.lote_entrada x
                             WHERE x.numero_caixa = TRIM(SUBSTR(:CAMPO4, 1, 11))
                               AND x.expedido = 0
                               AND x.cancelado = 0);
  INSERT INTO torvi_pcp.enderecamento_caixa
         (id_enderecamento_caixa, id_camara, id_endereco_almoxarifado, id_lote_entrada, operacao, importado)
  SELECT torvi_pcp.sq_enderecamento_caixa.NEXTVAL, :ID_CAMARA,
         (SELECT e.id_endereco_almoxarifado
            FROM torvi_mat.endereco_almoxarifado e
           WHERE e.id_camara = :ID_CAMARA
             AND e.busca = :CAMPO2
             AND e.ativo = 1),
         l.id_lote_entrada, 'I', 1
    FROM torvi_pcp.lote_entrada l
   WHERE l.id_lote_entrada = (SELECT MAX(x.id_lote_entrada)
                                FROM torvi_pcp.lote_entrada x
                               WHERE x.numero_caixa = TRIM(SUBSTR(:CAMPO4, 1, 11))
                                 AND x.expedido = 0
                                 AND x.cancelado = 0);
END;)";

// One column of a fixed-width record.
struct Field
{
    const char *name;
    // The layouts below use C for text, D for a date and N for a number.
    char type;
    int width;
    // Counted from 1, so a field that follows one of 11 characters at position 1 starts at 12.
    int start;
    const char *mask; // null for none
};

// One record type of a file: the table that receives it, how its text is cut into fields, and the
// statement that applies it.
struct RecordLayout
{
    const char *table;
    // True when each record stands on its own line, false when records are not separated by line
    // breaks.
    bool lineBreak;
    // The parameters it names must exist as fields of the record, apart from ID_CAMARA, which is
    // the chamber being imported into.
    const char *update;    // null for none
    const char *criterion; // null for none
    // Empty for the binary layout, whose columns come from the converted file itself.
    std::vector<Field> fields;
};

// A file layout with its records; it becomes one parent row with child rows for records and
// fields. The text pointers refer to string literals, so the structure can be copied and returned
// freely.
struct CollectorLayout
{
    const char *description;
    // CO marks the layouts that insertCollectorLayouts counts; the sales order layout has PV.
    const char *origin;
    int company;
    const char *format;
    std::vector<RecordLayout> records;
};

// Builds the list whose order decides the ids, since insertCollectorLayouts numbers layouts as it
// meets them. Adding one at the end keeps the existing ids.
std::vector<CollectorLayout> collectorLayouts()
{
    // 32 characters a line: box, reading time, weight with two implied decimals.
    const std::vector<Field> boxReading = {
        {"NUMERO_CAIXA", 'C', 11, 1, nullptr},
        {"DATA_LEITURA", 'D', 14, 12, "DDMMYYYYHH24MISS"},
        {"PESO", 'N', 7, 26, "99999V99"},
    };
    // Records of 29 characters that follow one another on a line.
    const std::vector<Field> placeReading = {
        {"NUMERO_CAIXA", 'C', 11, 1, nullptr},
        {"ENDERECO", 'N', 6, 12, "999999"},
        {"PESO", 'N', 7, 18, "9999.99"},
        {"QUANTIDADE", 'N', 5, 25, "99999"},
    };
    // The branch's box number carries two more digits, its factory code, so the first field grows
    // from 11 to 13 and the two others move by 2. A line is then 34 characters long: 1 to 13, 14
    // to 27 and 28 to 34. The fields are changed by position, so this depends on the order in
    // boxReading.
    std::vector<Field> branchReading = boxReading;
    branchReading[0].width = 13;
    branchReading[1].start = 14;
    branchReading[2].start = 28;
    return {
        {"Coletor de Dados - Endereçamento de Caixas", "CO", 1, "TEXTO",
         {{"TMP_COLETOR_ENDERECAMENTO", true, kAddressingByBox, "NUMERO_CAIXA IS NOT NULL", boxReading}}},
        {"Coletor de Dados - Inventário por Endereço", "CO", 1, "TEXTO",
         {{"TMP_COLETOR_INVENTARIO", false, kAddressingByPlace, nullptr, placeReading}}},
        {"Coletor de Dados - Arquivo Binário", "CO", 1, "DBASE",
         {{"COLETA", false, kAddressingFromBinary, "CAMPO4 IS NOT NULL", {}}}},
        {"Coletor de Dados - Filial", "CO", 12, "TEXTO",
         {{"TMP_COLETOR_FILIAL", true, kAddressingByBox, "NUMERO_CAIXA IS NOT NULL", branchReading}}},
        {"Pedidos de Venda - EDI", "PV", 1, "TEXTO",
         {{"TMP_EDI_PEDIDO", true, nullptr, nullptr, {{"NUMERO_PEDIDO", 'N', 8, 1, "99999999"}}}}},
    };
}

// Turns a null pointer into a null QVariant, so that an absent mask, statement or criterion is not
// stored as empty text.
QVariant text(const char *value)
{
    return value ? QVariant(QString::fromUtf8(value)) : QVariant();
}

// Writes each layout, then its records, then their fields, so a parent row exists before its
// children. The result counts only layouts of origin CO: five are written and 4 is returned,
// because the sales order layout is left out.
int insertCollectorLayouts(PlantDatabase *db)
{
    Statement layout(db, QStringLiteral("INSERT INTO torvi_ven__LAYOUT_IMP (ID_LAYOUT_IMP, DESCRICAO, ORIGEM, "
                                        "CODIGO_EMPRESA, FORMATO) VALUES (?1, ?2, ?3, ?4, ?5)"));
    Statement record(db, QStringLiteral("INSERT INTO torvi_ven__LAYOUT_IMP_REGISTRO (ID_LAYOUT_IMP_REGISTRO, "
                                        "ID_LAYOUT_IMP, NOME, QUEBRA_LINHA, SQL_ATUALIZACAO, CRITERIO_ATUALIZACAO) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    Statement field(db, QStringLiteral("INSERT INTO torvi_ven__LAYOUT_IMP_CAMPO (ID_LAYOUT_IMP_CAMPO, "
                                       "ID_LAYOUT_IMP_REGISTRO, NOME, TIPO, TAMANHO, POSICAO_INICIAL, FORMATO) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    const std::vector<CollectorLayout> layouts = collectorLayouts();
    // The counters run on across layouts and do not restart for each parent. While the inner loops
    // run, layoutId and recordId still hold the ids of the current parents, which is how children
    // get their references. The data above ends at layout 5, record 5 and field 11.
    qint64 layoutId = 0, recordId = 0, fieldId = 0;
    int collectors = 0;
    for (const CollectorLayout &l : layouts) {
        run(layout, {++layoutId, text(l.description), text(l.origin), l.company, text(l.format)});
        // qstrcmp returns 0 when the texts are equal.
        if (qstrcmp(l.origin, "CO") == 0)
            ++collectors;
        for (const RecordLayout &r : l.records) {
            run(record, {++recordId, layoutId, text(r.table), r.lineBreak ? 1 : 0, text(r.update), text(r.criterion)});
            for (const Field &f : r.fields)
                run(field, {++fieldId, recordId, text(f.name), QString(QChar::fromLatin1(f.type)), f.width, f.start,
                            text(f.mask)});
        }
    }
    return collectors;
}

// Writes the layouts that tell what a scanned label contains from its length, which is stored in
// CAMPO_CHAVE. The lengths 11, 13 and 31 are distinct, so the length alone tells these layouts
// apart.
int insertBarcodeLayouts(PlantDatabase *db)
{
    struct Item
    {
        const char *column;
        // Counted from 1 over the whole scanned text, identifiers included. In the GS1 label 01
        // takes positions 1 and 2, the GTIN 3 to 16, 21 takes 17 and 18, the box number 19 to 29
        // and the factory code 30 and 31.
        int start;
        int length;
    };
    struct Layout
    {
        int length;
        const char *description;
        std::vector<Item> items;
    };
    // The box number alone; the number followed by the factory code; and a GS1-128
    // label, (01) GTIN then (21) serial, where the number does not start the text.
    const std::vector<Layout> layouts = {
        {11, "Etiqueta de caixa - número de série", {{"NUMERO_CAIXA", 1, 11}}},
        {13, "Etiqueta de caixa - série e código da fábrica", {{"NUMERO_CAIXA", 1, 11}, {"CODIGO_FABRICA", 12, 2}}},
        {31, "Etiqueta GS1-128 - GTIN e série",
         {{"CODIGO_PRODUTO", 3, 14}, {"NUMERO_CAIXA", 19, 11}, {"CODIGO_FABRICA", 30, 2}}},
    };
    Statement layout(db, QStringLiteral("INSERT INTO torvi_pcp__PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, "
                                        "CODIGO_EMPRESA, DESCRICAO, CAMPO_CHAVE) VALUES (?1, ?2, ?3, ?4)"));
    Statement item(db, QStringLiteral("INSERT INTO torvi_pcp__ITEM_PARAMETRO_CODIGO_BARRAS "
                                      "(ID_ITEM_PARAMETRO_CODIGO_BARRAS, ID_PARAMETRO_CODIGO_BARRAS, "
                                      "COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (?1, ?2, ?3, ?4, ?5)"));
    qint64 layoutId = 0, itemId = 0;
    for (const Layout &l : layouts) {
        run(layout, {++layoutId, 1, text(l.description), l.length});
        for (const Item &i : l.items)
            run(item, {++itemId, layoutId, text(i.column), i.start, i.length});
    }
    // Counts layouts, not their items: 3, although six item rows are written.
    return int(layouts.size());
}

// "END", the chamber's code in 3 digits, the address's search code in 6.
int insertAddressLabelLayouts(PlantDatabase *db)
{
    // The whole layout fits in one row, with a position and a digit count for each of the two
    // parts.
    Statement layout(db, QStringLiteral("INSERT INTO torvi_pcp__PARAMETRO_ETIQUETA_ENDERECO "
                                        "(ID_PARAMETRO_ETIQUETA_ENDERECO, CODIGO_EMPRESA, DESCRICAO, CAMPO_CHAVE, "
                                        "PREFIXO, POSICAO_CAMARA, DIGITOS_CAMARA, POSICAO_ENDERECO, DIGITOS_ENDERECO) "
                                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    // Company is null, so the row is tied to no single company. The total length of 12 is 3 for
    // the prefix, 3 for the chamber from position 4 and 6 for the address from position 7: chamber
    // 7 with address 42 reads END007000042. These numbers have to change together.
    run(layout, {1, QVariant(), text("Etiqueta de endereço - câmara e endereço"), 12, text("END"), 4, 3, 7, 6});
    return 1;
}

} // namespace

// Three variants for each of the 40 cuts, so 120; valid indexes run from 0 to 119.
int maxProducts()
{
    return 3 * kCutCount;
}

// Derives a product from its index alone, without any stored state. An index outside the range
// throws instead of wrapping round, so callers must keep their product count within maxProducts().
Product product(int index)
{
    if (index < 0 || index >= maxProducts())
        throw Platform::Error(QStringLiteral("Produto de demonstração inexistente: %1.").arg(index));
    // Chilled and frozen alternate over the cuts; then the frozen export line.
    const bool exported = index >= 2 * kCutCount;
    // Below 80 two neighbouring indexes share a cut, the even one chilled and the odd one frozen.
    // From 80 on each index has a cut of its own. Index 9 gives cut 4 frozen, Alcatra Bovina, and
    // index 83 gives cut 3 for export, Lombo Suíno.
    const int cutIndex = exported ? index - 2 * kCutCount : index / 2;
    const bool frozen = exported || index % 2 == 1;
    const Cut &cut = kCuts[cutIndex];
    // Last digit of the code: 1 chilled, 2 frozen, 3 export. Export goods are frozen too, so that
    // case is tested first.
    const int variant = exported ? 3 : frozen ? 2 : 1;
    Product p;
    p.sequencial = index + 1;
    // Species, cut number padded to three digits, variant: index 9 becomes 10052 and index 83
    // becomes 30043. Cut number and variant together make the code unique.
    p.code = QStringLiteral("%1%2%3").arg(int(cut.species)).arg(cutIndex + 1, 3, 10, QLatin1Char('0')).arg(variant);
    const QString state = frozen ? (cut.feminine ? QStringLiteral("Congelada") : QStringLiteral("Congelado"))
                                 : (cut.feminine ? QStringLiteral("Resfriada") : QStringLiteral("Resfriado"));
    p.description = QString::fromUtf8(cut.name) + u' ' + state;
    if (exported)
        p.description += QStringLiteral(" - Exportação");
    p.frozen = frozen;
    p.kilos = cut.kilos;
    p.pieces = cut.pieces;
    p.fixedWeight = cut.fixedWeight;
    // Export is again tested before frozen, as both are true for an export product, which would
    // otherwise get 365 days.
    p.shelfDays = exported ? 730 : frozen ? 365 : chilledShelfDays(cut.species);
    return p;
}

// Company 1 is the main plant; any other number gets the branch's name, without an error.
QString companyName(int company)
{
    return company == 1 ? QStringLiteral("Frigorífico Vale do Taquari Ltda.")
                        : QStringLiteral("Frigorífico Vale do Taquari Ltda. - Filial Chapecó");
}

// Pads to the two digits that the barcode layouts read: 1 becomes 01 and 12 stays 12. A longer
// number is not cut and would no longer fit those layouts.
QString factoryCode(int company)
{
    return QString::number(company).rightJustified(2, u'0');
}

// The order is part of the data: insertBlockHistory stores each reason under its position plus 1
// and picks reasons by position. Add new ones at the end.
QStringList blockReasons()
{
    return {
        QStringLiteral("Manutenção da estrutura porta-pallet"),
        QStringLiteral("Limpeza e higienização"),
        QStringLiteral("Inventário em andamento"),
        QStringLiteral("Avaria no piso"),
        QStringLiteral("Degelo do evaporador"),
        QStringLiteral("Reservado para expedição"),
    };
}

QString userName(DemoUser user)
{
    switch (user) {
    case Operador: return QStringLiteral("OPERADOR");
    case Supervisor: return QStringLiteral("SUPERVISOR");
    case Conferente: return QStringLiteral("CONFERENTE");
    }
    // For a value outside the enumeration; an empty name means no user.
    return QString();
}

QStringList userNames()
{
    return {userName(Operador), userName(Supervisor), userName(Conferente)};
}

// Covers the cases of manual addressing: permission granted, refused and null, and an employee
// without a database user. Names come from userName(), so they match the list in userNames().
std::vector<Employee> employees()
{
    return {
        {101, QStringLiteral("Maria Aparecida Souza"), userName(Supervisor), 1},
        {102, QStringLiteral("João Carlos da Silva"), userName(Operador), 0},
        {103, QStringLiteral("Pedro Henrique Lima"), userName(Conferente), QVariant()},
        {104, QStringLiteral("Ana Paula Ferreira"), QString(), 0},
    };
}

// Writes the settings of both companies, 1 and 12, and returns how many layouts of each kind were
// written: 3 barcode, 4 collector and 1 address label.
SettingsCounts insertPlantSettings(PlantDatabase *db, const QString &station)
{
    // The branch makes the address compulsory and prints its factory code after the box number.
    Statement parameters(db, QStringLiteral("INSERT INTO torvi_pcp__PARAMETROS (CODIGO_EMPRESA, INFORMAR_ENDERECO) "
                                            "VALUES (?1, ?2)"));
    run(parameters, {1, 0});
    run(parameters, {12, 1});
    Statement label(db, QStringLiteral("INSERT INTO torvi_pcp__PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, "
                                       "IMPRIME_EMPRESA) VALUES (?1, ?2)"));
    run(label, {1, 0});
    run(label, {12, 1});

    // This machine types its labels in for company 1 and reads a serial scanner for the branch.
    Statement reader(db, QStringLiteral("INSERT INTO torvi_pcp__PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, "
                                        "CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR) VALUES (?1, ?2, ?3, ?4)"));
    // A reader belongs to a company and a station together, so the given station appears twice
    // with different types. The other rows are different machines, one of them with no type set,
    // which shows that a lookup must filter by both columns.
    const QVariantList readers[] = {
        {1, 1, station, QStringLiteral("L")},
        {2, 12, station, QStringLiteral("S")},
        {3, 1, QStringLiteral("EXPEDICAO01"), QStringLiteral("S")},
        {4, 1, QStringLiteral("ESTACAO07"), QStringLiteral("L")},
        {5, 1, QStringLiteral("BALANCA03"), QVariant()},
    };
    for (const QVariantList &r : readers)
        run(reader, r);

    SettingsCounts counts;
    counts.barcodeLayouts = insertBarcodeLayouts(db);
    counts.collectorLayouts = insertCollectorLayouts(db);
    counts.addressLabelLayouts = insertAddressLabelLayouts(db);
    return counts;
}

} // namespace ErpDb::Internal::DemoCatalog
