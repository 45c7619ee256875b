#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::registries {

// One account slot of a group's company row: the number and history code as
// edited, the ids stored, the descriptions shown, and the save's messages.
struct SlotConta {
    QString caixa;  // the dialog's box
    QString rotulo; // the label in the box
    QString numero; // NR_... (account number as edited)
    QString conta;  // stored account id
    QString codigoHistorico;
    QString historico; // stored history id
    QString descricaoConta;
    QString descricaoHistorico;
    QString contaInvalida;
    QString contaComSubcontas;
    QString historicoInvalido;
    bool despesa = false; // only expense accounts ("D")
};

// The twelve slots in the order the save checks them.
const QList<SlotConta>& slotsConta();

// An active account by number (:conta) of the company :CODIGO_EMPRESA or of
// its head company: its id, number of sub-accounts and classification type.
QStringList sqlPesquisaConta();

} // namespace korva::registries
