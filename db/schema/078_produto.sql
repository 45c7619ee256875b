-- The sales product whole: every column the product rules, the product window
-- and the copy of items write, the code tables it points to, and what belongs
-- to a product (quotas, composition, barcodes, descriptions per language,
-- labels in stock).

CREATE SCHEMA IF NOT EXISTS korva_pcp;
CREATE SCHEMA IF NOT EXISTS korva_pec;
GRANT USAGE ON SCHEMA korva_pcp, korva_pec TO korva_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA korva_pcp, korva_pec
    GRANT USAGE, SELECT ON SEQUENCES TO korva_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA korva_pcp, korva_pec
    GRANT EXECUTE ON FUNCTIONS TO korva_user;

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_linha START 100;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_tamanho START 100;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_cota_venda START 100;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_cota_venda_produto START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_composicao START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_produto_ean START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_produto_pcp START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_etiqueta START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_pcp.sq_ficha_tecnica START 100;

-- Product lines.
CREATE TABLE IF NOT EXISTS korva_ven.linha (
    sequencial_linha              numeric      NOT NULL DEFAULT nextval('korva_ven.sq_linha'),
    codigo_linha                  varchar(10)  NOT NULL,
    sigla                         varchar(10),
    descricao                     varchar(60)  NOT NULL,
    permite_desconto              numeric(1)   DEFAULT 0,
    ordem_expedicao               numeric(4),
    forma_apuracao_cota           varchar(1),
    desconto_troca                numeric(5,2),
    local_embarque                varchar(60),
    valida_producao_expedicao     numeric(1)   DEFAULT 0,
    produto_terceiro              numeric(1)   DEFAULT 0,
    valida_palletizacao_expedicao numeric(1)   DEFAULT 0,
    habilita_peps                 numeric(1)   DEFAULT 0,
    origem                        varchar(1),
    dias_alerta_peps              numeric(4),
    dias_bloqueio_peps            numeric(4),
    produto_exportacao            numeric(1)   DEFAULT 0,
    CONSTRAINT pk_linha PRIMARY KEY (sequencial_linha),
    CONSTRAINT uk_linha_codigo_linha UNIQUE (codigo_linha)
);
SELECT korva.declara_direitos('korva_ven.linha', 'cadastro');

-- The family's product line.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_familia_linha') THEN
        ALTER TABLE korva_mat.familia
            ADD CONSTRAINT fk_familia_linha FOREIGN KEY (sequencial_linha)
                REFERENCES korva_ven.linha (sequencial_linha);
    END IF;
END
$$;

CREATE TABLE IF NOT EXISTS korva_ven.tamanho (
    id_tamanho     numeric     NOT NULL DEFAULT nextval('korva_ven.sq_tamanho'),
    codigo_tamanho varchar(10) NOT NULL,
    sigla          varchar(10),
    descricao      varchar(60) NOT NULL,
    CONSTRAINT pk_tamanho PRIMARY KEY (id_tamanho),
    CONSTRAINT uk_tamanho_codigo_tamanho UNIQUE (codigo_tamanho)
);
SELECT korva.declara_direitos('korva_ven.tamanho', 'cadastro');

-- Sales quotas of a line, and the products each applies to.
CREATE TABLE IF NOT EXISTS korva_ven.cota_venda (
    id_cota_venda    numeric     NOT NULL DEFAULT nextval('korva_ven.sq_cota_venda'),
    codigo_cota      varchar(10) NOT NULL,
    descricao_cota   varchar(60) NOT NULL,
    sequencial_linha numeric,
    CONSTRAINT pk_cota_venda PRIMARY KEY (id_cota_venda),
    CONSTRAINT uk_cota_venda_codigo_cota UNIQUE (codigo_cota),
    CONSTRAINT fk_cota_venda_linha FOREIGN KEY (sequencial_linha)
        REFERENCES korva_ven.linha (sequencial_linha)
);
CREATE INDEX IF NOT EXISTS ix_cota_venda_linha ON korva_ven.cota_venda (sequencial_linha);
SELECT korva.declara_direitos('korva_ven.cota_venda', 'cadastro');

-- Federal inspection certificates, technical sheets and SIF categories are
-- kept by the production modules.
CREATE TABLE IF NOT EXISTS korva_pec.inspecao_federal (
    id_inspecao_federal numeric      NOT NULL,
    codigo_inspecao     varchar(20)  NOT NULL,
    descricao           varchar(100) NOT NULL,
    CONSTRAINT pk_inspecao_federal PRIMARY KEY (id_inspecao_federal)
);
SELECT korva.declara_direitos('korva_pec.inspecao_federal', 'administrador');

-- Type 'P' is a finished product's sheet.
CREATE TABLE IF NOT EXISTS korva_pcp.ficha_tecnica (
    id_ficha_tecnica     numeric      NOT NULL DEFAULT nextval('korva_pcp.sq_ficha_tecnica'),
    codigo_ficha_tecnica numeric(10)  NOT NULL,
    descricao            varchar(100) NOT NULL,
    tipo                 varchar(1)   NOT NULL,
    CONSTRAINT pk_ficha_tecnica PRIMARY KEY (id_ficha_tecnica),
    CONSTRAINT uk_ficha_tecnica_codigo UNIQUE (codigo_ficha_tecnica)
);
SELECT korva.declara_direitos('korva_pcp.ficha_tecnica', 'administrador');

CREATE TABLE IF NOT EXISTS korva_ven.categoria_sif (
    id_categoria_sif numeric     NOT NULL,
    descricao        varchar(60) NOT NULL,
    ativo            numeric(1)  NOT NULL DEFAULT 1,
    CONSTRAINT pk_categoria_sif PRIMARY KEY (id_categoria_sif)
);
SELECT korva.declara_direitos('korva_ven.categoria_sif', 'administrador');

CREATE OR REPLACE VIEW korva_ven.v_categoria_sif AS
    SELECT c.id_categoria_sif, c.descricao, c.ativo
      FROM korva_ven.categoria_sif c;
SELECT korva.declara_direitos('korva_ven.v_categoria_sif', 'dono');

-- Every column of a product.
ALTER TABLE korva_ven.produto
    ADD COLUMN IF NOT EXISTS especie_volume                varchar(30),
    ADD COLUMN IF NOT EXISTS marca                         varchar(60),
    ADD COLUMN IF NOT EXISTS descricao_exportacao          varchar(100),
    ADD COLUMN IF NOT EXISTS sif                           varchar(20),
    ADD COLUMN IF NOT EXISTS codigo_grupo                  numeric(6),
    ADD COLUMN IF NOT EXISTS quantidade_caixa_pallet       numeric(10),
    ADD COLUMN IF NOT EXISTS usuario_aprovacao             numeric       DEFAULT 0,
    ADD COLUMN IF NOT EXISTS dias_validade                 numeric(5)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS dias_incubacao                numeric(5)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS preco_venda                   numeric(15,4),
    ADD COLUMN IF NOT EXISTS alterado                      numeric(1),
    ADD COLUMN IF NOT EXISTS codigo_unidade_peso           varchar(6),
    ADD COLUMN IF NOT EXISTS forma_expedicao               varchar(1),
    ADD COLUMN IF NOT EXISTS custo_preco_venda             numeric(15,4),
    ADD COLUMN IF NOT EXISTS id_tamanho                    numeric,
    ADD COLUMN IF NOT EXISTS embalagem                     varchar(30),
    ADD COLUMN IF NOT EXISTS volume                        numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS romaneio_composicao           numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS substituicao_pis_cofins       numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS metodo_conversao_unidade      varchar(1)    DEFAULT 'E',
    ADD COLUMN IF NOT EXISTS id_embalagem                  numeric,
    ADD COLUMN IF NOT EXISTS substituicao_retencao         numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS valor_unitario_retencao       numeric(15,4) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS aliquota_retencao             numeric(5,2)  DEFAULT 0,
    ADD COLUMN IF NOT EXISTS desconta_diferenca_icms       numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS embalagem_individual          numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS embalagem_coletiva            numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS registro_rotulo               varchar(30),
    ADD COLUMN IF NOT EXISTS descricao_ministerio          varchar(200),
    ADD COLUMN IF NOT EXISTS alterado2                     numeric(1),
    ADD COLUMN IF NOT EXISTS quantidade_embalagem          numeric(10),
    ADD COLUMN IF NOT EXISTS converte_caixa                varchar(1),
    ADD COLUMN IF NOT EXISTS tempo_incubacao               numeric(5),
    ADD COLUMN IF NOT EXISTS descricao_certificado         varchar(100),
    ADD COLUMN IF NOT EXISTS nbm                           varchar(10),
    ADD COLUMN IF NOT EXISTS tipo_frete                    varchar(1),
    ADD COLUMN IF NOT EXISTS comestivel                    numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS credito_presumido             numeric(5,2)  DEFAULT 0,
    ADD COLUMN IF NOT EXISTS observacao                    varchar(2000),
    ADD COLUMN IF NOT EXISTS tipo_classificacao            varchar(3),
    ADD COLUMN IF NOT EXISTS descricao_etiqueta            varchar(100),
    ADD COLUMN IF NOT EXISTS sexo                          varchar(1),
    ADD COLUMN IF NOT EXISTS utiliza_pagamento_icms        numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS id_tipo_conservacao           numeric,
    ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS registro_ministerio           varchar(30),
    ADD COLUMN IF NOT EXISTS codigo_tipo_embalagem         numeric,
    ADD COLUMN IF NOT EXISTS rendimento_padrao             numeric(7,3)  DEFAULT 0,
    ADD COLUMN IF NOT EXISTS id_grupo                      numeric,
    ADD COLUMN IF NOT EXISTS tara_producao                 numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS quantidade_minima_pecas       numeric(6),
    ADD COLUMN IF NOT EXISTS quantidade_maxima_pecas       numeric(6),
    ADD COLUMN IF NOT EXISTS natureza                      varchar(1),
    ADD COLUMN IF NOT EXISTS codigo_inac                   varchar(20),
    ADD COLUMN IF NOT EXISTS permite_peso_padrao           numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS ham                           varchar(20),
    ADD COLUMN IF NOT EXISTS emitir_etiqueta               numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS unidade_medida_indea          varchar(6),
    ADD COLUMN IF NOT EXISTS codigo_embalagem_indea        varchar(20),
    ADD COLUMN IF NOT EXISTS id_ficha_tecnica              numeric,
    ADD COLUMN IF NOT EXISTS id_inspecao_federal           numeric,
    ADD COLUMN IF NOT EXISTS permite_pedido_sem_leitor     numeric(1)    DEFAULT 1,
    ADD COLUMN IF NOT EXISTS movimentacao_producao         varchar(1)    DEFAULT 'A',
    ADD COLUMN IF NOT EXISTS tipo_unidade_expedicao        varchar(1),
    ADD COLUMN IF NOT EXISTS permite_quarteio              numeric(1),
    ADD COLUMN IF NOT EXISTS permite_corte_menor           numeric(1),
    ADD COLUMN IF NOT EXISTS permite_tendal                numeric(1),
    ADD COLUMN IF NOT EXISTS tara_carretilha               numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS tara_gancheira                numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS apuracao_quantidade_expedida  numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS rendimento_composto           numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS fator_rastreabilidade_desossa numeric(7,3)  DEFAULT 0,
    ADD COLUMN IF NOT EXISTS utiliza_gancheira             numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS valida_producao_peso_padrao   numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS variacao_peso_padrao_minimo   numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS variacao_peso_padrao_maximo   numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS percentual_limite_peso        numeric(7,2)  DEFAULT 0,
    ADD COLUMN IF NOT EXISTS tipo_peso_padrao              varchar(1)    DEFAULT 'A',
    ADD COLUMN IF NOT EXISTS cpe                           varchar(20),
    ADD COLUMN IF NOT EXISTS quarto_traseiro               numeric(1),
    ADD COLUMN IF NOT EXISTS limite_peso_minimo            numeric(12,3),
    ADD COLUMN IF NOT EXISTS limite_peso_maximo            numeric(12,3),
    ADD COLUMN IF NOT EXISTS pertence_varias_familias      numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS forma_expedicao_padrao        varchar(1),
    ADD COLUMN IF NOT EXISTS exige_expedir_todas_etiquetas numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS multiplas_etq_expedicao       numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS imprimir_etiqueta_producao    numeric(1)    DEFAULT 1,
    ADD COLUMN IF NOT EXISTS epdv_quantidade_secundaria    numeric(1)    DEFAULT 1,
    ADD COLUMN IF NOT EXISTS id_layout_etq_interna         numeric,
    ADD COLUMN IF NOT EXISTS forma_movimentacao            varchar(1),
    ADD COLUMN IF NOT EXISTS tipo_peca                     varchar(1),
    ADD COLUMN IF NOT EXISTS inf_peso_bruto_fecha_romaneio numeric(1),
    ADD COLUMN IF NOT EXISTS enderecar_automaticamente     numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS id_camara                     numeric,
    ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado      numeric,
    ADD COLUMN IF NOT EXISTS tara_vara                     numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS validar_limite_peso           numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS tipo_limite_peso              varchar(1),
    ADD COLUMN IF NOT EXISTS peso_exped_minimo             numeric(12,3),
    ADD COLUMN IF NOT EXISTS peso_exped_maximo             numeric(12,3),
    ADD COLUMN IF NOT EXISTS utiliza_recipiente_industrial numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS ingredientes                  varchar(4000),
    ADD COLUMN IF NOT EXISTS exige_etiqueta_interna        numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS codigo_identificacao          numeric(4),
    ADD COLUMN IF NOT EXISTS codigo_marca                  numeric(10),
    ADD COLUMN IF NOT EXISTS codigo_familia                numeric(6),
    ADD COLUMN IF NOT EXISTS id_tipo_item_efd              numeric,
    ADD COLUMN IF NOT EXISTS tipo_linha                    numeric(1)    DEFAULT 1,
    ADD COLUMN IF NOT EXISTS id_categoria_sif              numeric,
    ADD COLUMN IF NOT EXISTS utiliza_atualizacao_etq_recp  numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS tara_balancim                 numeric(12,3),
    ADD COLUMN IF NOT EXISTS utiliza_pre_pesagem           numeric(1)    DEFAULT 0,
    ADD COLUMN IF NOT EXISTS calcula_validade_sobre        varchar(1)    DEFAULT 'E',
    ADD COLUMN IF NOT EXISTS utiliza_etq_peso_prefixo2     numeric(1)    DEFAULT 0;

DO $$
DECLARE
    v_fk record;
BEGIN
    FOR v_fk IN
        SELECT *
          FROM (VALUES
                ('fk_produto_linha', 'sequencial_linha', 'korva_ven.linha (sequencial_linha)'),
                ('fk_produto_tamanho', 'id_tamanho', 'korva_ven.tamanho (id_tamanho)'),
                ('fk_produto_ficha_tecnica', 'id_ficha_tecnica', 'korva_pcp.ficha_tecnica (id_ficha_tecnica)'),
                ('fk_produto_inspecao_federal', 'id_inspecao_federal', 'korva_pec.inspecao_federal (id_inspecao_federal)'),
                ('fk_produto_camara', 'id_camara', 'korva_mat.camara (id_camara)'),
                ('fk_produto_endereco_almoxarifado', 'id_endereco_almoxarifado',
                 'korva_mat.endereco_almoxarifado (id_endereco_almoxarifado)'),
                ('fk_produto_categoria_sif', 'id_categoria_sif', 'korva_ven.categoria_sif (id_categoria_sif)'),
                ('fk_produto_layout_etq_interna', 'id_layout_etq_interna', 'korva_ven.layout_exp (id_layout_exp)')
               ) AS f (nome, coluna, referencia)
    LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = v_fk.nome) THEN
            EXECUTE format('ALTER TABLE korva_ven.produto ADD CONSTRAINT %I FOREIGN KEY (%I) REFERENCES %s',
                           v_fk.nome, v_fk.coluna, v_fk.referencia);
        END IF;
    END LOOP;
END
$$;
CREATE INDEX IF NOT EXISTS ix_produto_codigo_barra ON korva_ven.produto (codigo_barra);

-- The product as its windows read it: the codes and names of what it points
-- to beside its own columns.
CREATE OR REPLACE VIEW korva_ven.v_produto AS
    SELECT p.*,
           p.descricao                    AS descricao_produto,
           l.codigo_linha,
           l.descricao                    AS descricao_linha,
           gi.codigo_grupo_icms,
           gi.descricao                   AS descricao_grupo_icms,
           t.codigo_tamanho,
           t.sigla                        AS sigla_tamanho,
           ft.codigo_ficha_tecnica,
           cf.codigo_classificacao        AS codigo_classificacao_fiscal
      FROM korva_ven.produto p
      LEFT JOIN korva_ven.linha l ON l.sequencial_linha = p.sequencial_linha
      LEFT JOIN korva_ven.grupo_icms gi ON gi.sequencial_grupo_icms = p.sequencial_grupo_icms
      LEFT JOIN korva_ven.tamanho t ON t.id_tamanho = p.id_tamanho
      LEFT JOIN korva_pcp.ficha_tecnica ft ON ft.id_ficha_tecnica = p.id_ficha_tecnica
      LEFT JOIN korva_fis.classificacao_fiscal cf ON cf.id_classificacao_fiscal = p.id_classificacao_fiscal;

CREATE TABLE IF NOT EXISTS korva_ven.cota_venda_produto (
    id_cota_venda_produto numeric NOT NULL DEFAULT nextval('korva_ven.sq_cota_venda_produto'),
    id_cota_venda         numeric NOT NULL,
    sequencial_produto    numeric NOT NULL,
    CONSTRAINT pk_cota_venda_produto PRIMARY KEY (id_cota_venda_produto),
    CONSTRAINT uk_cota_venda_produto UNIQUE (sequencial_produto, id_cota_venda),
    CONSTRAINT fk_cota_venda_produto_cota_venda FOREIGN KEY (id_cota_venda)
        REFERENCES korva_ven.cota_venda (id_cota_venda),
    CONSTRAINT fk_cota_venda_produto_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_cota_venda_produto_cota_venda
    ON korva_ven.cota_venda_produto (id_cota_venda);
SELECT korva.declara_direitos('korva_ven.cota_venda_produto', 'cadastro');

-- The products a product is made of, with each one's share of the weight.
CREATE TABLE IF NOT EXISTS korva_ven.composicao (
    sequencial_composicao  numeric      NOT NULL DEFAULT nextval('korva_ven.sq_composicao'),
    sequencial_produto     numeric      NOT NULL,
    sequencial_componente  numeric      NOT NULL,
    quantidade             numeric(15,4),
    percentual_peso        numeric(7,3) DEFAULT 0,
    CONSTRAINT pk_composicao PRIMARY KEY (sequencial_composicao),
    CONSTRAINT fk_composicao_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE,
    CONSTRAINT fk_composicao_componente FOREIGN KEY (sequencial_componente)
        REFERENCES korva_ven.produto (sequencial_produto)
);
CREATE INDEX IF NOT EXISTS ix_composicao_produto ON korva_ven.composicao (sequencial_produto);
CREATE INDEX IF NOT EXISTS ix_composicao_componente ON korva_ven.composicao (sequencial_componente);
SELECT korva.declara_direitos('korva_ven.composicao', 'cadastro');

-- A product's GTIN per company.
CREATE TABLE IF NOT EXISTS korva_ven.produto_ean (
    id_produto_ean     numeric     NOT NULL DEFAULT nextval('korva_ven.sq_produto_ean'),
    sequencial_produto numeric     NOT NULL,
    codigo_empresa     numeric(4),
    codigo_ean         varchar(20) NOT NULL,
    padrao             varchar(2),
    CONSTRAINT pk_produto_ean PRIMARY KEY (id_produto_ean),
    CONSTRAINT uk_produto_ean_empresa UNIQUE (codigo_ean, codigo_empresa),
    CONSTRAINT fk_produto_ean_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE,
    CONSTRAINT fk_produto_ean_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa)
);
CREATE INDEX IF NOT EXISTS ix_produto_ean_produto ON korva_ven.produto_ean (sequencial_produto);
SELECT korva.declara_direitos('korva_ven.produto_ean', 'cadastro');

-- A product's description per language (the language registry comes with the
-- product window).
CREATE TABLE IF NOT EXISTS korva_ven.produto_pcp (
    id_produto_pcp        numeric NOT NULL DEFAULT nextval('korva_ven.sq_produto_pcp'),
    id_idioma             numeric NOT NULL,
    sequencial_produto    numeric NOT NULL,
    descricao             varchar(4000),
    descricao_ministerio  varchar(4000),
    CONSTRAINT pk_produto_pcp PRIMARY KEY (id_produto_pcp),
    CONSTRAINT uk_produto_pcp_idioma UNIQUE (sequencial_produto, id_idioma),
    CONSTRAINT fk_produto_pcp_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE
);
SELECT korva.declara_direitos('korva_ven.produto_pcp', 'cadastro');

-- Labels of packed products, written by production and shipping.
CREATE TABLE IF NOT EXISTS korva_ven.etiqueta (
    id_etiqueta         numeric      NOT NULL DEFAULT nextval('korva_ven.sq_etiqueta'),
    sequencial_produto  numeric      NOT NULL,
    codigo_almoxarifado numeric(6)   NOT NULL,
    tipo                varchar(1)   NOT NULL,
    cancelado           numeric(1)   NOT NULL DEFAULT 0,
    expedido            numeric(1)   NOT NULL DEFAULT 0,
    liberado_entrada    numeric(1)   NOT NULL DEFAULT 0,
    liberado_saida      numeric(1)   NOT NULL DEFAULT 0,
    data                timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    CONSTRAINT pk_etiqueta PRIMARY KEY (id_etiqueta),
    CONSTRAINT fk_etiqueta_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto),
    CONSTRAINT fk_etiqueta_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado)
);
CREATE INDEX IF NOT EXISTS ix_etiqueta_produto ON korva_ven.etiqueta (sequencial_produto, id_etiqueta);
CREATE INDEX IF NOT EXISTS ix_etiqueta_almoxarifado ON korva_ven.etiqueta (codigo_almoxarifado);
SELECT korva.declara_direitos('korva_ven.etiqueta', 'administrador');

CREATE OR REPLACE VIEW korva.v_posicao_etiqueta AS
    SELECT e.id_etiqueta, e.sequencial_produto, e.codigo_almoxarifado, e.tipo, e.cancelado,
           e.expedido, e.liberado_entrada, e.liberado_saida, e.data
      FROM korva_ven.etiqueta e;
SELECT korva.declara_direitos('korva.v_posicao_etiqueta', 'dono');
