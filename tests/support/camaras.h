#pragma once

#include "sql/query.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The chambers the lookup tests search: accents, letter case, a quote and a null
// among them; and the search texts that must stay data in every lookup.
namespace Camaras {

struct Row
{
    int id;
    QString descricao;
    QString sigla;
};

inline const QString kSelect = QStringLiteral(
    "SELECT c.id_camara \"Código\", c.descricao \"Descrição\", c.sigla \"Sigla\" FROM torvi_mat.camara c");

inline const QList<Row> kRows = {
    {1, QStringLiteral("Câmara Fria 1"), QStringLiteral("CF1")},
    {2, QStringLiteral("CÂMARA DE CONGELADOS"), QStringLiteral("CC")},
    {3, QStringLiteral("Túnel D'Ávila"), QStringLiteral("TDA")},
    {4, QStringLiteral("Antecâmara"), QStringLiteral("ANT")},
    {5, QStringLiteral("Expedição"), QString()},
    {6, QStringLiteral("câmara de resfriamento"), QStringLiteral("CR")},
};

inline void run(const QString &sql)
{
    Platform::Query q;
    q.setSql(sql);
    q.exec();
}

inline void insert(int id, const QString &descricao, const QString &sigla)
{
    Platform::Query q;
    q.setSql(QStringLiteral("INSERT INTO torvi_mat.camara (id_camara, descricao, sigla) VALUES (:id, :d, :s)"));
    q.setInteger(QStringLiteral("id"), id);
    q.setText(QStringLiteral("d"), descricao);
    q.setParam(QStringLiteral("s"), sigla.isNull() ? QVariant() : QVariant(sigla));
    q.exec();
}

inline void create()
{
    run(QStringLiteral(
        "CREATE TABLE torvi_mat.CAMARA (ID_CAMARA NUMBER(10), DESCRICAO VARCHAR2(60), SIGLA VARCHAR2(10))"));
    for (const Row &row : kRows)
        insert(row.id, row.descricao, row.sigla);
}

inline int count()
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT COUNT(*) N FROM torvi_mat.camara"));
    q.open();
    return int(q.field(QStringLiteral("N")).asInteger());
}

// Typed text and the text it must find stored, exactly (a NUL never reaches the database).
inline QList<QPair<QString, QString>> hostileTexts()
{
    QList<QPair<QString, QString>> texts;
    for (const char *text : {"'", "''", "O'Brien", "\"", "a\"b", "--", "x' --", "/*", "*/ x", "\\", "\\'",
                             "' OR '1'='1", "x'); DELETE FROM torvi_mat.camara; --",
                             "x' UNION SELECT 1, 'a', 'b' FROM dual --", ":codigo", "?", "/* Clausula WHERE */",
                             "/* Clausula ORDER BY */", "tab\tinside"})
        texts.append({QString::fromLatin1(text), QString::fromLatin1(text)});
    const QChar nul(u'\0');
    texts.append({QStringLiteral("a") + nul + QStringLiteral("' OR 'b"), QStringLiteral("a' OR 'b")});
    texts.append({QString(nul), QString()});
    return texts;
}

// Types as the keyboard does; QTest::keyClicks takes ASCII only.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace Camaras
