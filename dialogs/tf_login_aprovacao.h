#pragma once

#include "tfilter.h"

#include "sql/databasealiases.h"

class QLabel;
class QLineEdit;

// The supervisor approval login: proves a user name and password by opening a
// connection of its own through the workstation's alias "Data_Base". It answers
// only whether they were right (Conectou); the caller checks that user's
// permission, reading the name from Usuario.
class TF_Login_Aprovacao : public TFilter
{
    Q_OBJECT

public:
    explicit TF_Login_Aprovacao(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Usuario = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Senha = nullptr;
    // Stays open after a successful verification until the dialog is freed.
    Platform::AliasConnection Database_Login;

    // True when the last verification in this showing succeeded.
    bool Conectou = false;

public slots:
    void B_OKClick() override;

protected:
    void FormShow() override;
    bool FormKeyDown(QWidget *focused, QKeyEvent *event) override;
    void UsuarioExit();

    bool eventFilter(QObject *watched, QEvent *event) override;
};
