// The commands of the item's product list: a product is added only while the
// item has none (the item saved first), changed and deleted in the product
// window.
#include "U_Material.h"
#include "U_Material_Detalhe.h"
#include "db/Query.h"
#include "framework/SubLista.h"
#include "product/U_Material_Detalhe_Produto.h"

namespace korva::material {

using namespace korva::ui;

void TF_Material_Detalhe::ligaComandosDosProdutos() {
    const QStringList chave{QStringLiteral("SEQUENCIAL_PRODUTO")};
    SL_Produto->defineConsultaPai(lista_.Q_Material);
    SL_Produto->podeAdicionar = [this] { return !temProduto(); };
    SL_Produto->podeModificar = [] { return true; };
    SL_Produto->podeExcluir = [] { return true; };
    SL_Produto->aoAdicionar = [this, chave] {
        gravaPaiPrimeiro(*this);
        adicionaSubRegistro(*F_Material_Detalhe_Produto, *Q_Produto, chave);
    };
    SL_Produto->aoModificar = [this, chave] {
        modificaSubRegistro(*F_Material_Detalhe_Produto, *Q_Produto, chave);
    };
    SL_Produto->aoExcluir = [this] { F_Material_Detalhe_Produto->ExcluiRegistro(*Q_Produto); };
}

void TF_Material_Detalhe::verificaFilhasDoProduto() {
    Estado.ValidarTabelasFilhasProduto = true;
    validaFilhasDoProduto(*Q_Produto, false);
}

} // namespace korva::material
