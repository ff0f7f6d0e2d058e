#pragma once

#include <QDialog>

#include <exception>

class QMenu;
class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// The single error dialog: every failure that escapes a screen's event is shown
// with the text the server's catalogue gives for it; the raw text stays at hand as
// technical information. An accounting inconsistency opens the inconsistency list instead.
class TF_Erro : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The handler of every failure that escapes an event of the library.
    void Translate(const std::exception &E);

    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copiarinformaestcnicas1 = nullptr;
    QAction *Fechar1 = nullptr;
    QString sMensagemTecnica;

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void catalogueBranch(const QString &message);
    void accountingBranch();
};

// The library's single error dialog, from its first export to LibExit.
extern TF_Erro *F_Erro;
