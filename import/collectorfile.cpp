/*
 * Decides whether a collector file may be imported: an empty result lets it through, anything else
 * is the translated message that BinaryRoute::prepare() throws.
 */
#include "collectorfile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Import {

QString collectorFileProblem(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.isFile())
        return QCoreApplication::translate(
                   "Import", "\"%1\" não é um arquivo comum (é uma pasta, um dispositivo ou um pipe) e não foi "
                             "importado. Escolha o arquivo que o coletor gravou.")
            .arg(fileName);
    // A file exactly at the limit passes. The size shown is rounded up, so 5 MB and one byte reads
    // as 6.
    if (file.size() > kLargestCollectorFileBytes)
        return QCoreApplication::translate(
                   "Import", "O arquivo \"%1\" tem %2 MB, mais que os %3 MB que a importação do coletor aceita, e não "
                             "foi importado. Divida-o em arquivos menores e importe cada um.")
            .arg(fileName)
            .arg((file.size() + 1024 * 1024 - 1) / (1024 * 1024))
            .arg(kLargestCollectorFileBytes / (1024 * 1024));
    return {};
}

} // namespace Import
