// The host's watcher of the library's windows: each showing of a dialog is a new
// window to answer, whether the library shows the same one again or builds the
// next one where the last one lay.
#include "host/screenwatcher.h"

#include <QInputDialog>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <new>

class tst_ScreenWatcher : public QObject
{
    Q_OBJECT

private slots:
    void everyShowingIsAnswered_data();
    void everyShowingIsAnswered();
};

void tst_ScreenWatcher::everyShowingIsAnswered_data()
{
    QTest::addColumn<bool>("rebuilt"); // the second dialog built at the first one's address
    QTest::newRow("the same dialog shown again") << false;
    QTest::newRow("a new dialog at the address of the last") << true;
}

void tst_ScreenWatcher::everyShowingIsAnswered()
{
    QFETCH(bool, rebuilt);
    // A connection Qt refuses would leave the watcher blind to a window's end.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect")));
    Host::ScreenWatcher watcher({}, [](const QString &) {});
    watcher.start();
    QStringList answered;
    watcher.setAnswerer([&answered](QWidget *window) {
        auto *input = qobject_cast<QInputDialog *>(window);
        if (!input)
            return false;
        answered.append(input->labelText());
        input->accept(); // hidden at once, as the operator's OK does
        return true;
    });

    // Storage of the test's own, so that the rebuilt dialog lies where the first one did.
    alignas(QInputDialog) unsigned char storage[sizeof(QInputDialog)];
    auto *dialog = new (storage) QInputDialog;
    dialog->setLabelText(QStringLiteral("Câmara destino"));
    dialog->show();
    watcher.check();
    if (rebuilt) {
        dialog->~QInputDialog();
        dialog = new (storage) QInputDialog;
    }
    dialog->setLabelText(QStringLiteral("Câmara destino outra vez"));
    dialog->show();
    watcher.check();
    dialog->~QInputDialog();

    QCOMPARE(answered, (QStringList{"Câmara destino", "Câmara destino outra vez"}));
}

QTEST_MAIN(tst_ScreenWatcher)
#include "tst_screenwatcher.moc"
