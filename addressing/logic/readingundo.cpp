/*
 * Takes back one reading of a box: its addressing is deleted, the one it had closed is opened
 * again, and an audit row keeps what was removed. available() tells whether the audit table
 * exists, and stillUndoable() whether the box is still as the reading left it. undo() repeats that
 * comparison under row locks before it writes. It issues no commit of its own, so its statements
 * and locks belong to the caller's transaction.
 */
#include "readingundo.h"

#include "platform/operatorlog.h"
#include "sql/errors.h"

namespace Addressing {

using Platform::Query;

namespace {

// Shared by the plain and the locking query, so unchanged() can read either by the same column
// names. It must end in the WHERE clause, because FOR UPDATE is appended to it. A null address
// becomes 0, the value that RecentReading uses for the chamber alone.
const QStringList kRows{
    QStringLiteral("SELECT id_enderecamento_caixa, id_camara, nvl(id_endereco_almoxarifado,0) id_endereco,"),
    QStringLiteral("       data_saida, data, usuario"),
    QStringLiteral("  FROM torvi_pcp.enderecamento_caixa"),
    QStringLiteral(" WHERE id_lote_entrada = :id_lote_entrada"),
};

} // namespace

ReadingUndo::ReadingUndo()
{
    // The false condition means that no stored row is counted, yet the statement still fails when
    // the table is missing, which is all the probe has to find out.
    m_probe.setSql(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.desfaz_enderecamento WHERE 1 = 0"));
    m_rows.setSql(kRows);
    // On a server, a reading of the box on another workstation waits for the commit
    // from here on, and then finds the box where the undo put it.
    m_lockedBox.setSql(QStringList{
        QStringLiteral("SELECT id_lote_entrada"),
        QStringLiteral("  FROM torvi_pcp.lote_entrada"),
        QStringLiteral(" WHERE id_lote_entrada = :id_lote_entrada"),
        QStringLiteral("   FOR UPDATE"),
    });
    m_lockedRows.setSql(kRows + QStringList{QStringLiteral("   FOR UPDATE")});
    m_audit.setSql(QStringList{
        QStringLiteral("INSERT INTO torvi_pcp.desfaz_enderecamento"),
        QStringLiteral("  (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, NUMERO_CAIXA, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO,"),
        QStringLiteral("   DATA_LEITURA, USUARIO_LEITURA, ID_ENDERECAMENTO_REABERTO, DATA, USUARIO, USUARIO_APROVACAO, ESTACAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_ENDERECAMENTO_CAIXA, :ID_LOTE_ENTRADA, :NUMERO_CAIXA, :ID_CAMARA, :ID_ENDERECO_ALMOXARIFADO,"),
        QStringLiteral("   :DATA_LEITURA, :USUARIO_LEITURA, :ID_ENDERECAMENTO_REABERTO, :DATA, :USUARIO, :USUARIO_APROVACAO, :ESTACAO)"),
    });
    m_delete.setSql(QStringList{
        QStringLiteral("DELETE FROM torvi_pcp.enderecamento_caixa"),
        QStringLiteral(" WHERE id_enderecamento_caixa = :id_enderecamento_caixa"),
    });
    m_reopen.setSql(QStringList{
        QStringLiteral("UPDATE torvi_pcp.enderecamento_caixa"),
        QStringLiteral("   SET data_saida = NULL"),
        QStringLiteral(" WHERE id_enderecamento_caixa = :id_enderecamento_caixa"),
    });
}

QString ReadingUndo::unavailableMessage()
{
    return ReadingUndo::tr("Desfazer leituras não está disponível neste banco de dados: falta a tabela "
                           "TORVI_PCP.DESFAZ_ENDERECAMENTO. Peça ao administrador do sistema para criá-la.");
}

// The answer is remembered once the probe has given one. A success does not touch m_installed, so
// this relies on it starting out true.
bool ReadingUndo::available()
{
    if (m_known)
        return m_installed;
    const Platform::CloseOnExit closing(m_probe);
    try {
        m_probe.open();
    } catch (const Platform::DatabaseError &e) {
        const QString &text = e.message();
        // Only an error text that means a missing table counts as an answer: Oracle's code,
        // SQLite's wording or the general phrase. Anything else, such as a lost connection, is
        // thrown on with m_known still false, and the next call probes again.
        if (!text.contains(QLatin1String("ORA-00942")) && !text.contains(QLatin1String("no such table"), Qt::CaseInsensitive)
            && !text.contains(QLatin1String("does not exist"), Qt::CaseInsensitive))
            throw;
        m_installed = false;
        qCInfo(Platform::lcOperator, "no undo of readings: %s", qUtf8Printable(text));
    }
    m_known = true;
    return m_installed;
}

// True when the reading's addressing is open where the reading put it, no other is open, and the
// one it closed is still there and closed. Say reading 900 closed 850: 850 closed and 900 open in
// place gives true; a further open row 910, 850 open again, or 850 gone gives false. data and
// usuario may be null, and can be filled in even when the result is false.
bool ReadingUndo::unchanged(Query &rows, const RecentReading &reading, QDateTime *data, QString *usuario)
{
    rows.setInteger(QStringLiteral("id_lote_entrada"), reading.idLoteEntrada);
    const Platform::CloseOnExit closing(rows);
    rows.open();
    bool own = false;
    // With no earlier addressing there is nothing to reopen, so this condition holds from the
    // start.
    bool earlierClosed = reading.idAnterior == 0;
    for (; !rows.eof(); rows.next()) {
        const double id = rows.field(QStringLiteral("ID_ENDERECAMENTO_CAIXA")).asFloat();
        const bool open = rows.field(QStringLiteral("DATA_SAIDA")).isNull();
        if (id == reading.idEnderecamentoCaixa) {
            // A transfer may have moved it in place: it must still say where the reading put it.
            own = open && rows.field(QStringLiteral("ID_CAMARA")).asFloat() == reading.idCamara
                  && rows.field(QStringLiteral("ID_ENDERECO")).asFloat() == reading.idEndereco;
            if (data)
                *data = rows.field(QStringLiteral("DATA")).asDateTime();
            if (usuario)
                *usuario = rows.field(QStringLiteral("USUARIO")).asString();
        } else if (open) {
            return false; // read again elsewhere, or another road put it somewhere
        } else if (id == reading.idAnterior) {
            earlierClosed = true;
        }
    }
    return own && earlierClosed;
}

// Takes no locks, so the answer can be out of date by the time undo() runs; undo() does not depend
// on it.
bool ReadingUndo::stillUndoable(const RecentReading &reading)
{
    return unchanged(m_rows, reading, nullptr, nullptr);
}

bool ReadingUndo::undo(const RecentReading &reading, const UndoApproval &approval)
{
    {
        // The box row is locked before its addressings, since locking existing rows would not hold
        // back the insert of a new one. Closing the query does not release the lock, which lasts
        // until the transaction ends.
        m_lockedBox.setInteger(QStringLiteral("id_lote_entrada"), reading.idLoteEntrada);
        const Platform::CloseOnExit closing(m_lockedBox);
        m_lockedBox.open();
    }
    QDateTime dataLeitura;
    QString usuarioLeitura;
    // Returns before anything is written. The time and user of the reading are fetched here
    // because the row that holds them is deleted below.
    if (!unchanged(m_lockedRows, reading, &dataLeitura, &usuarioLeitura))
        return false;

    Query &audit = m_audit;
    audit.setFloat(QStringLiteral("ID_ENDERECAMENTO_CAIXA"), reading.idEnderecamentoCaixa);
    audit.setInteger(QStringLiteral("ID_LOTE_ENTRADA"), reading.idLoteEntrada);
    audit.setText(QStringLiteral("NUMERO_CAIXA"), reading.numeroCaixa);
    audit.setFloat(QStringLiteral("ID_CAMARA"), reading.idCamara);
    // Turns 0 back into NULL, the reverse of the nvl in kRows, so the audit row does not point to
    // an address numbered 0. The reopened addressing gets the same treatment.
    if (reading.idEndereco != 0)
        audit.setFloat(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), reading.idEndereco);
    else
        audit.setNull(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    audit.setDateTime(QStringLiteral("DATA_LEITURA"), dataLeitura);
    audit.setText(QStringLiteral("USUARIO_LEITURA"), usuarioLeitura);
    if (reading.idAnterior != 0)
        audit.setFloat(QStringLiteral("ID_ENDERECAMENTO_REABERTO"), reading.idAnterior);
    else
        audit.setNull(QStringLiteral("ID_ENDERECAMENTO_REABERTO"));
    audit.setDateTime(QStringLiteral("DATA"), approval.data);
    audit.setText(QStringLiteral("USUARIO"), approval.usuario);
    audit.setText(QStringLiteral("USUARIO_APROVACAO"), approval.aprovador);
    audit.setText(QStringLiteral("ESTACAO"), approval.estacao);
    audit.exec();

    // Deleted rather than closed: a closed addressing would say the box stood there
    // for a while. The audit row keeps what it was.
    m_delete.setFloat(QStringLiteral("id_enderecamento_caixa"), reading.idEnderecamentoCaixa);
    m_delete.exec();
    // unchanged() found no other open addressing, so reopening this one leaves the box with a
    // single open place. With no earlier one the box ends up without any, as before its first
    // reading.
    if (reading.idAnterior != 0) {
        m_reopen.setFloat(QStringLiteral("id_enderecamento_caixa"), reading.idAnterior);
        m_reopen.exec();
    }
    return true;
}

} // namespace Addressing
