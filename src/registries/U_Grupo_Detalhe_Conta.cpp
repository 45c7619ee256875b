#include "U_Grupo_Detalhe_Conta.h"

#include "ContasDoGrupo.h"
#include "U_Grupo_Detalhe.h"
#include "db/Consulta.h"
#include "db/Errors.h"
#include "db/SqlText.h"
#include "framework/CampoPesquisa.h"
#include "framework/DBControls.h"
#include "framework/Janela.h"
#include "framework/MensagensVariantes.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::registries {

using namespace korva::ui;

namespace {

// Companies with a chart of accounts of their own the user may work with.
const char* const SqlEmpresa =
    R"(SELECT /*PRG # 1672*/ Codigo_Empresa "Código", Razao_Social "Razão Social"
  FROM Korva_Fis.Empresa
 WHERE CODIGO_EMPRESA NOT IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F
                               WHERE F.COLIGADA = 0)
   AND CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS))";

const QStringList Caixas = {QStringLiteral("Estoque"),
                            QStringLiteral("Balanço"),
                            QStringLiteral("Transferência"),
                            QStringLiteral("Devolução"),
                            QStringLiteral("Venda"),
                            QStringLiteral("Ordem Produção"),
                            QStringLiteral("Ajuste Recepção Física (Saída)")};

QWidget* linhaCodigo(QWidget* pai, DBEdit* edit, QToolButton* botao, db::DataSource* fonte,
                     const QString& campoDescricao) {
    auto* linha = new QWidget(pai);
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    edit->setMaximumWidth(110);
    auto* descricao = new DBText(linha);
    descricao->setDataSource(fonte);
    descricao->setDataField(campoDescricao);
    l->addWidget(edit);
    l->addWidget(botao);
    l->addWidget(descricao, 1);
    return linha;
}

} // namespace

TF_Grupo_Detalhe_Conta::TF_Grupo_Detalhe_Conta(TF_Grupo_Detalhe& grupo)
    : TF_DetailGrid2(&grupo), grupo_(grupo) {
    setObjectName(QStringLiteral("F_Grupo_Detalhe_Conta"));
    setWindowTitle(QStringLiteral("Grupo Conta Contábil"));
    db::DataSource* fonte = grupo.DS_GrupoConta;
    auto* corpo = new QVBoxLayout(Corpo);

    DBEdit1 = criaControle<DBEdit>(Corpo, "DBEdit1", fonte, QStringLiteral("CODIGO_EMPRESA"));
    b_Empresa = criaBotaoPesquisa(Corpo, "b_Empresa");
    new CampoPesquisa(DBEdit1, b_Empresa,
                      BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                    .sql = QString::fromUtf8(SqlEmpresa) +
                                           QStringLiteral("\n ORDER BY RAZAO_SOCIAL"),
                                    .resultField = 1,
                                    .defaultField = 2});
    DBEdit1->OnExit = [this](QObject*) { DBEdit1Exit(); };
    auto* empresa = new QFormLayout;
    empresa->addRow(QStringLiteral("Empresa"),
                    linhaCodigo(Corpo, DBEdit1, b_Empresa, fonte, QStringLiteral("RAZAO_SOCIAL")));
    corpo->addLayout(empresa);

    QHash<QString, QFormLayout*> caixas;
    auto* grade = new QGridLayout;
    for (int i = 0; i < Caixas.size(); ++i) {
        auto* caixa = new QGroupBox(Caixas[i], Corpo);
        caixas.insert(Caixas[i], new QFormLayout(caixa));
        grade->addWidget(caixa, i / 2, i % 2);
    }
    corpo->addLayout(grade, 1);

    const auto conta = [this](const SlotConta& s) {
        return [this, despesa = s.despesa || s.numero == u"NR_CONTA_AJUSTE"] {
            const QString empresaLinha = db::valueLiteral(
                grupo_.Q_GrupoConta->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
            return QStringLiteral("SELECT /*PRG # 1672*/ CONTA \"Conta\", CLASSIFICACAO "
                                  "\"Classificação\", DESCRICAO \"Descrição\" FROM "
                                  "KORVA_FIS.CONTA_CONTABIL C WHERE ATIVA = 1 AND "
                                  "korva_fis.pkg_conta_contabil_possui_filhos("
                                  "C.CODIGO_CONTA_CONTABIL) = 0 AND (C.CODIGO_EMPRESA = ") +
                   empresaLinha +
                   QStringLiteral(" OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM "
                                  "KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = ") +
                   empresaLinha + QStringLiteral("))") +
                   (despesa ? QStringLiteral(" AND TIPO_CLASSIFICACAO = 'D'") : QString()) +
                   QStringLiteral(" ORDER BY CLASSIFICACAO");
        };
    };
    for (const SlotConta& s : slotsConta()) {
        QFormLayout* form = caixas.value(s.caixa);
        QWidget* pai = form->parentWidget();
        auto* numero = criaControle<DBEdit>(pai, "", fonte, s.numero);
        numero->setObjectName(s.numero);
        auto* botaoConta = criaBotaoPesquisa(pai, "");
        new CampoPesquisa(numero, botaoConta,
                          BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                                        .montaSql = conta(s),
                                        .resultField = 1,
                                        .defaultField = 2});
        auto* historico = criaControle<DBEdit>(pai, "", fonte, s.codigoHistorico);
        historico->setObjectName(s.codigoHistorico);
        auto* botaoHistorico = criaBotaoPesquisa(pai, "");
        new CampoPesquisa(
            historico, botaoHistorico,
            BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                          .sql = QStringLiteral("SELECT /*PRG # 1672*/ codigo_historico "
                                                "\"Código\", descricao \"Descrição\", tipo "
                                                "\"Tipo\" FROM KORVA_FIS.HISTORICO"),
                          .resultField = 1,
                          .defaultField = 2},
            ValidacaoPesquisa{.tabela = QStringLiteral("korva_fis.historico"),
                              .campo = QStringLiteral("descricao"),
                              .campoChave = QStringLiteral("codigo_historico"),
                              .campoDescricao = s.descricaoHistorico});
        form->addRow(s.rotulo, linhaCodigo(pai, numero, botaoConta, fonte, s.descricaoConta));
        form->addRow(QStringLiteral("Histórico"),
                     linhaCodigo(pai, historico, botaoHistorico, fonte, s.descricaoHistorico));
        if (s.despesa) {
            auto* nota = new QLabel(
                QStringLiteral("*Conta Contábil para as Notas Referenciadas de Serviço, Frete, "
                               "Complemento, etc.. que são lançadas fora do mês de competência."),
                pai);
            nota->setWordWrap(true);
            form->addRow(nota);
        }
        Numeros << numero;
        Historicos << historico;
    }
    QFormLayout* ajuste = caixas.value(Caixas.last());
    QWidget* pai = ajuste->parentWidget();
    DBEditObjetoCusto = criaControle<DBEdit>(pai, "DBEditObjetoCusto", fonte,
                                             QStringLiteral("CODIGO_OBJ_CUSTO_AJUSTE_SAIDA"));
    b_ObjetoCusto = criaBotaoPesquisa(pai, "b_ObjetoCusto");
    new CampoPesquisa(
        DBEditObjetoCusto, b_ObjetoCusto,
        BuscaPesquisa{.dialogo = DialogoPesquisa::Global2,
                      .sql = QStringLiteral("SELECT /*PRG # 1672*/ codigo_objeto_custo \"Código\", "
                                            "descricao \"Descrição\" FROM korva_ger.objeto_custo "
                                            "WHERE ativo = 1 ORDER BY descricao"),
                      .resultField = 1,
                      .defaultField = 2},
        ValidacaoPesquisa{.tabela = QStringLiteral("KORVA_GER.OBJETO_CUSTO"),
                          .campo = QStringLiteral("DESCRICAO"),
                          .campoChave = QStringLiteral("CODIGO_OBJETO_CUSTO"),
                          .condicao = QStringLiteral("ATIVO = 1"),
                          .campoDescricao = QStringLiteral("DESCRICAO_OBJ_AJUSTE"),
                          .ignoraZero = true,
                          .mensagem = QStringLiteral(
                              "Atenção! Objeto de Custo inexistente! Por favor Verifique!"),
                          .icone = Icone::Erro});
    ajuste->addRow(QStringLiteral("Objeto De Custo"),
                   linhaCodigo(pai, DBEditObjetoCusto, b_ObjetoCusto, fonte,
                               QStringLiteral("DESCRICAO_OBJ_AJUSTE")));
    resize(900, 640);
}

// A company row keeps its company: the accounts were checked for it.
void TF_Grupo_Detalhe_Conta::FormShow() {
    const bool novo = MainTable && MainTable->state() == db::DataSetState::Insert;
    DBEdit1->setReadOnly(!novo);
    aplicaCorEdicao(DBEdit1, novo);
    b_Empresa->setEnabled(novo);
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow();
}

void TF_Grupo_Detalhe_Conta::DBEdit1Exit() {
    db::Query& q = *grupo_.Q_GrupoConta;
    if (q.state() != db::DataSetState::Edit && q.state() != db::DataSetState::Insert) return;
    db::Consulta c(*q.database(),
                   QString::fromUtf8(SqlEmpresa).split(u'\n') +
                       QStringList{QStringLiteral("    AND CODIGO_EMPRESA = :CODIGO_EMPRESA ")});
    c.bind(QStringLiteral("CODIGO_EMPRESA"),
           q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    c->open();
    if (c->isEmpty()) {
        erro(QStringLiteral("Empresa inexistente ou não possui plano de contas relacionado!"));
        DBEdit1->setFocus();
        throw db::SilentAbort();
    }
    q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setValue(c->field(1).value());
}

} // namespace korva::registries
