#pragma once

#include "framework/C_Filter5.h"

#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::db {
class Database;
}

namespace korva::material {

// Creates an item as a copy of another: a material, a service or a sales
// product ("Material", "Serviço", "Produto"). The new item takes the source's
// equivalent units, warehouse settings and notes and, when the source has a
// sales product, one product with its lists; all of it in one transaction,
// announced to the product webhook (services are not) before the commit.
// "&OK" copies and leaves the window open for another copy.
class TF_Copiar_Materiais : public ui::TFilter5 {
    Q_OBJECT
public:
    // An empty mode is refused with an error.
    TF_Copiar_Materiais(db::Database& database, const QString& vNomeTela,
                        QWidget* parent = nullptr);

    // Components.
    QLineEdit* edt_CodigoOrigem;
    QToolButton* b_CodigoOrigem;
    QLabel* txt_DescricaoOrigem;
    QLineEdit* edt_NovoCodigo;

    // State.
    QString vChamou;
    double vSQ_Material = 0;
    bool geraNumero = true;
    // Items this window created, so the list can show them.
    int copiasFeitas = 0;

    void b_CodigoOrigemClick();
    void edt_CodigoOrigemExit();
    void edt_NovoCodigoExit();
    void SpeedButton2Click();

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    db::Database& database_;
    bool saindo_ = false;

    // 'M' for "Material", 'S' for "Serviço", 'P' otherwise.
    QString letraDoModo() const;
    // The mode's word as the messages write it.
    QString palavraDoModo() const;
    double codigoOrigem() const;
    // The source's description; nothing when the mode has no such source.
    std::optional<QString> descricaoDaOrigem(double origem);
    // The next item code no item has yet.
    double proximoCodigoLivre();
    void validaOrigemInformada(double origem);
    void validaNovoCodigo();
    void validaOrigemConhecida(double origem);
    double itemDoProduto(double codigoProduto);
    // The copy inside its transaction; returns the success text.
    QString copia(double origem, double itemOrigem);
    void validaLayoutDoProduto(double codigoProduto);
    void copiaItem(double itemOrigem);
    // The product to copy: the one of the chosen code (null for none), else
    // the principal, else the first made; 0 when the item has none.
    double produtoDeOrigem(double itemOrigem, const QVariant& codigoProduto);
    void copiaProduto(double produtoOrigem);
    void anunciaNovoItem();
};

} // namespace korva::material
