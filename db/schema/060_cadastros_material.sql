-- The registries an item of the material registry refers to: units, brands,
-- identifications, warehouses and storage addresses, families and groups with
-- the users' rights on them, and the fiscal code tables.
--
-- Ids are numbers from sequences that start above the demo's fixed ids.

CREATE SEQUENCE korva_mat.sq_familia START 100;
CREATE SEQUENCE korva_mat.sq_almoxarifado START 100;
CREATE SEQUENCE korva_mat.sq_endereco_almoxarifado START 1000;
CREATE SEQUENCE korva_fis.sq_classificacao_fiscal START 1000;
CREATE SEQUENCE korva_fis.sq_classificacao_pis_cofins START 1000;
CREATE SEQUENCE korva_fis.sq_classificacao_cofins START 1000;
CREATE SEQUENCE korva_fis.sq_tipo_item_efd START 1000;
CREATE SEQUENCE korva_fis.sq_genero_item START 1000;
CREATE SEQUENCE korva_fis.sq_classificacao_item_nfe START 1000;
CREATE SEQUENCE korva_mat.sq_tipo_devolucao START 1000;
CREATE SEQUENCE korva_ven.sq_grupo_icms START 1000;
CREATE SEQUENCE korva_ven.sq_grupo_picking START 1000;
CREATE SEQUENCE korva_mat.sq_codigo_atividade START 1000;
CREATE SEQUENCE korva_mat.sq_motivo_bloqueio_material START 1000;

-- Units of measure: the code is the abbreviation, stored in upper case.
CREATE TABLE korva_mat.unidade_medida (
    codigo_unidade_medida varchar(6)  NOT NULL,
    descricao             varchar(60),
    fator                 varchar(1)  DEFAULT 'D',
    unidade_medida_cte    varchar(6),
    CONSTRAINT pk_unidade_medida PRIMARY KEY (codigo_unidade_medida),
    CONSTRAINT ck_unidade_medida_fator CHECK (fator IN ('I', 'D')),
    -- At most one unit of measure stands for a given transport-document unit.
    CONSTRAINT uk_unidade_medida_cte UNIQUE (unidade_medida_cte)
);

CREATE TABLE korva_mat.marca (
    codigo_marca numeric(10) NOT NULL,
    descricao    varchar(60),
    CONSTRAINT pk_marca PRIMARY KEY (codigo_marca)
);

CREATE VIEW korva_mat.v_marca AS
    SELECT m.codigo_marca, m.descricao
      FROM korva_mat.marca m;

-- How materials are bought.
CREATE TABLE korva_mat.identificacao (
    codigo_identificacao        numeric(4) NOT NULL,
    descricao                   varchar(60),
    compra                      numeric(1) DEFAULT 1,
    confirma                    numeric(1) DEFAULT 0,
    gera_solicitacao_automatica numeric(1) DEFAULT 0,
    CONSTRAINT pk_identificacao PRIMARY KEY (codigo_identificacao)
);

CREATE TABLE korva_mat.almoxarifado (
    codigo_almoxarifado            numeric(6)  NOT NULL DEFAULT nextval('korva_mat.sq_almoxarifado'),
    codigo_empresa                 numeric(4)  NOT NULL,
    nome                           varchar(40) NOT NULL,
    local                          varchar(60),
    central                        numeric(1) DEFAULT 0,
    valoriza_estoque               numeric(1) DEFAULT 1,
    codigo_conta_contabil          numeric,
    utiliza_pallet                 numeric(1) DEFAULT 0,
    codigo_objeto_custo            numeric,
    permite_alterar_conta_corrente numeric(1) DEFAULT 0,
    terceiros                      numeric(1) DEFAULT 0,
    id_entidade_relacionada        numeric,
    devolucao                      numeric(1) DEFAULT 0,
    ativo                          numeric(1) DEFAULT 1,
    CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado),
    CONSTRAINT fk_almoxarifado_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa),
    CONSTRAINT fk_almoxarifado_entidade FOREIGN KEY (id_entidade_relacionada)
        REFERENCES korva_ven.entidade (id_entidade),
    CONSTRAINT ck_almoxarifado_terceiros CHECK (terceiros IN (0, 1, 2))
);

-- The warehouses an item may be given: the active ones (lookups add the company).
CREATE VIEW korva_mat.v_almoxarifado AS
    SELECT a.*
      FROM korva_mat.almoxarifado a
     WHERE a.ativo = 1;

-- Storage addresses inside a warehouse. situacao moves only through the
-- blocking history of the address.
CREATE TABLE korva_mat.endereco_almoxarifado (
    id_endereco_almoxarifado  numeric     NOT NULL DEFAULT nextval('korva_mat.sq_endereco_almoxarifado'),
    codigo_almoxarifado       numeric(6)  NOT NULL,
    busca                     numeric(10),
    descricao                 varchar(50),
    id_camara                 numeric,
    id_destino_abate          numeric,
    tipo_endereco             varchar(1)  DEFAULT 'U',
    numero_posicoes           numeric(6)  DEFAULT 1,
    modo_armazenagem          varchar(1)  DEFAULT 'C',
    permite_misturar_produtos numeric(1)  DEFAULT 0,
    unico                     numeric(1)  DEFAULT 0,
    ativo                     numeric(1)  DEFAULT 1,
    situacao                  varchar(1)  NOT NULL DEFAULT 'D',
    CONSTRAINT pk_endereco_almoxarifado PRIMARY KEY (id_endereco_almoxarifado),
    CONSTRAINT fk_endereco_almoxarifado_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT ck_endereco_almoxarifado_tipo_endereco CHECK (tipo_endereco IN ('U', 'C', 'L')),
    CONSTRAINT ck_endereco_almoxarifado_situacao CHECK (situacao IN ('D', 'B'))
);
-- The address code is unique among the active addresses of its warehouse.
CREATE UNIQUE INDEX uk_endereco_almoxarifado_busca
    ON korva_mat.endereco_almoxarifado (codigo_almoxarifado, busca) WHERE ativo = 1;

-- Fiscal code tables ----------------------------------------------------------

CREATE TABLE korva_fis.tipo_item_efd (
    id_tipo_item_efd numeric      NOT NULL DEFAULT nextval('korva_fis.sq_tipo_item_efd'),
    codigo_tipo_efd  varchar(2)   NOT NULL,
    descricao        varchar(100),
    CONSTRAINT pk_tipo_item_efd PRIMARY KEY (id_tipo_item_efd),
    CONSTRAINT uk_tipo_item_efd_codigo UNIQUE (codigo_tipo_efd)
);

CREATE TABLE korva_fis.genero_item (
    id_genero_item numeric      NOT NULL DEFAULT nextval('korva_fis.sq_genero_item'),
    codigo         varchar(2)   NOT NULL,
    descricao      varchar(400),
    CONSTRAINT pk_genero_item PRIMARY KEY (id_genero_item),
    CONSTRAINT uk_genero_item_codigo UNIQUE (codigo)
);

CREATE TABLE korva_fis.classificacao_item_nfe (
    id_classificacao_item_nfe numeric      NOT NULL DEFAULT nextval('korva_fis.sq_classificacao_item_nfe'),
    codigo                    varchar(10)  NOT NULL,
    descricao                 varchar(400),
    CONSTRAINT pk_classificacao_item_nfe PRIMARY KEY (id_classificacao_item_nfe),
    CONSTRAINT uk_classificacao_item_nfe_codigo UNIQUE (codigo)
);

CREATE TABLE korva_fis.classificacao_pis_cofins (
    id_classificacao_pis_cofins numeric      NOT NULL DEFAULT nextval('korva_fis.sq_classificacao_pis_cofins'),
    codigo_pis_cofins           varchar(10)  NOT NULL,
    descricao                   varchar(200),
    CONSTRAINT pk_classificacao_pis_cofins PRIMARY KEY (id_classificacao_pis_cofins),
    CONSTRAINT uk_classificacao_pis_cofins_codigo UNIQUE (codigo_pis_cofins)
);

CREATE TABLE korva_fis.classificacao_cofins (
    id_classificacao_cofins numeric      NOT NULL DEFAULT nextval('korva_fis.sq_classificacao_cofins'),
    codigo                  varchar(10)  NOT NULL,
    descricao               varchar(200),
    CONSTRAINT pk_classificacao_cofins PRIMARY KEY (id_classificacao_cofins),
    CONSTRAINT uk_classificacao_cofins_codigo UNIQUE (codigo)
);

-- Fiscal classifications (NCM and the taxes that follow it). The validity
-- dates are days.
CREATE TABLE korva_fis.classificacao_fiscal (
    id_classificacao_fiscal        numeric       NOT NULL DEFAULT nextval('korva_fis.sq_classificacao_fiscal'),
    descricao                      varchar(4000),
    codigo_classificacao           varchar(20)   NOT NULL,
    descricao_sif                  varchar(200),
    codigo_ncm                     varchar(10),
    codigo_tipo_tributacao         numeric(1)    DEFAULT 1,
    aliquota_ipi                   numeric(5,2),
    codigo_situacao_ipi            varchar(3),
    isencao_pis_cofins             numeric(1)    DEFAULT 0,
    credito_presumido_pis_cofins   numeric(1)    DEFAULT 0,
    codigo_situacao_pis_cofins     varchar(3),
    aliquota_pis                   numeric(5,2),
    aliquota_cofins                numeric(5,2),
    id_natureza_receita_pis_cofins numeric,
    isencao_pis_cofins_fisica      numeric(1)    DEFAULT 0,
    credito_presumido_pc_fisica    numeric(1)    DEFAULT 0,
    codigo_situacao_pc_fisica      varchar(3),
    aliquota_pis_fisica            numeric(5,2),
    aliquota_cofins_fisica         numeric(5,2),
    id_natureza_receita_pc_fisica  numeric,
    id_observacao_pis_cofins       numeric,
    id_observacao_pc_fisica        numeric,
    metodo_ajuste_pis_cofins_a     numeric(1)    DEFAULT 0,
    metodo_ajuste_pis_cofins_b     numeric(1)    DEFAULT 0,
    metodo_ajuste_pis_cofins_c     numeric(1)    DEFAULT 0,
    codigo_cest                    varchar(9),
    unidade_tributavel             varchar(10),
    codigo_ibge                    varchar(20),
    descricao_ibge                 varchar(200),
    unidade_medida_ibge            varchar(10),
    inicio_vigencia                date,
    fim_vigencia                   date,
    possui_excecao_regra_difal     numeric(1)    DEFAULT 0,
    forma_calculo_difal            varchar(1)    DEFAULT 'U',
    CONSTRAINT pk_classificacao_fiscal PRIMARY KEY (id_classificacao_fiscal),
    -- Items name their classification by this code.
    CONSTRAINT uk_classificacao_fiscal_codigo UNIQUE (codigo_classificacao),
    CONSTRAINT ck_classificacao_fiscal_tributacao CHECK (codigo_tipo_tributacao IN (1, 2, 3)),
    CONSTRAINT ck_classificacao_fiscal_forma_difal CHECK (forma_calculo_difal IN ('U', 'D'))
);

CREATE TABLE korva_mat.tipo_devolucao (
    id_tipo_devolucao     numeric      NOT NULL DEFAULT nextval('korva_mat.sq_tipo_devolucao'),
    codigo_empresa        numeric(4)   NOT NULL,
    codigo_tipo_devolucao numeric(6)   NOT NULL,
    descricao             varchar(100),
    CONSTRAINT pk_tipo_devolucao PRIMARY KEY (id_tipo_devolucao),
    CONSTRAINT fk_tipo_devolucao_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa),
    CONSTRAINT uk_tipo_devolucao_codigo UNIQUE (codigo_empresa, codigo_tipo_devolucao)
);

-- The key is assigned here: the writers give only the code and the description.
CREATE TABLE korva_ven.grupo_icms (
    sequencial_grupo_icms numeric      NOT NULL DEFAULT nextval('korva_ven.sq_grupo_icms'),
    codigo_grupo_icms     numeric(6)   NOT NULL,
    descricao             varchar(100),
    CONSTRAINT pk_grupo_icms PRIMARY KEY (sequencial_grupo_icms),
    CONSTRAINT uk_grupo_icms_codigo UNIQUE (codigo_grupo_icms)
);

CREATE TABLE korva_ven.grupo_picking (
    id_grupo_picking numeric      NOT NULL DEFAULT nextval('korva_ven.sq_grupo_picking'),
    descricao        varchar(100) NOT NULL,
    CONSTRAINT pk_grupo_picking PRIMARY KEY (id_grupo_picking)
);

-- Service activity codes (municipal service list).
CREATE TABLE korva_mat.codigo_atividade (
    id_codigo_atividade numeric      NOT NULL DEFAULT nextval('korva_mat.sq_codigo_atividade'),
    codigo_atividade    varchar(20)  NOT NULL,
    atividade           varchar(100),
    descricao           varchar(400),
    CONSTRAINT pk_codigo_atividade PRIMARY KEY (id_codigo_atividade),
    CONSTRAINT uk_codigo_atividade_codigo UNIQUE (codigo_atividade)
);

-- Families and groups ---------------------------------------------------------

CREATE TABLE korva_mat.familia (
    codigo_familia            numeric(6)   NOT NULL DEFAULT nextval('korva_mat.sq_familia'),
    nome                      varchar(60)  NOT NULL,
    codigo_identificacao      numeric(4),
    codigo_marca              numeric(10),
    codigo_unidade_medida     varchar(6),
    codigo_almoxarifado       numeric(6),
    id_tipo_item_efd          numeric,
    lead_time                 numeric(5)   DEFAULT 0,
    forma_compra              varchar(2)   DEFAULT 'PC',
    classificacao_xyz         varchar(1)   DEFAULT 'X',
    aplicacao_direta          numeric(1)   DEFAULT 0,
    sequencial_linha          numeric,
    sequencial_grupo_icms     numeric,
    especie_volume            varchar(30),
    imprime_inventario        numeric(1)   DEFAULT 1,
    lote_validade_compra      numeric(1)   DEFAULT 0,
    metodo_conversao_unidade  varchar(1)   DEFAULT 'E',
    utiliza_produto           numeric(1)   DEFAULT 0,
    obrigatorio_controle_cota numeric(1)   DEFAULT 0,
    tipo_produto              varchar(2),
    margem_venda              numeric(7,2),
    permite_estoque_negativo  numeric(1)   DEFAULT 0,
    CONSTRAINT pk_familia PRIMARY KEY (codigo_familia),
    CONSTRAINT fk_familia_identificacao FOREIGN KEY (codigo_identificacao)
        REFERENCES korva_mat.identificacao (codigo_identificacao),
    CONSTRAINT fk_familia_marca FOREIGN KEY (codigo_marca)
        REFERENCES korva_mat.marca (codigo_marca),
    CONSTRAINT fk_familia_unidade_medida FOREIGN KEY (codigo_unidade_medida)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE,
    CONSTRAINT fk_familia_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_familia_tipo_item_efd FOREIGN KEY (id_tipo_item_efd)
        REFERENCES korva_fis.tipo_item_efd (id_tipo_item_efd),
    CONSTRAINT fk_familia_grupo_icms FOREIGN KEY (sequencial_grupo_icms)
        REFERENCES korva_ven.grupo_icms (sequencial_grupo_icms),
    CONSTRAINT ck_familia_classificacao_xyz CHECK (classificacao_xyz IN ('X', 'Y', 'Z'))
);

-- A group belongs to a family; its code is unique within the family and may be
-- changed later (the rows that refer to it follow).
CREATE TABLE korva_mat.grupo (
    codigo_familia               numeric(6)   NOT NULL,
    codigo_grupo                 numeric(6)   NOT NULL,
    nome                         varchar(60)  NOT NULL,
    codigo_empenho               numeric,
    semana_compra                varchar(10),
    conta_contabil               numeric,
    indice_tolerancia            numeric(5,2),
    indice_tolerancia_valor      numeric(5,2),
    id_historico                 numeric,
    ativo                        numeric(1)   NOT NULL DEFAULT 1,
    margem                       numeric(7,2),
    gera_solicitacao_automatica  numeric(1)   DEFAULT 0,
    permite_todas_contas_consumo numeric(1)   DEFAULT 0,
    exportar_modulo_pdv          numeric(1)   DEFAULT 0,
    margem_lucro                 numeric(7,2),
    utiliza_custo_venda_produto  numeric(1)   DEFAULT 0,
    CONSTRAINT pk_grupo PRIMARY KEY (codigo_familia, codigo_grupo),
    CONSTRAINT fk_grupo_familia FOREIGN KEY (codigo_familia)
        REFERENCES korva_mat.familia (codigo_familia),
    CONSTRAINT ck_grupo_ativo CHECK (ativo IN (0, 1)),
    CONSTRAINT ck_grupo_indice_tolerancia CHECK (indice_tolerancia BETWEEN 0 AND 100)
);

-- The rights of each user on a group (user names in upper case, as the suite
-- gives them). Users must not grant themselves rights: the application reads,
-- administrators write.
CREATE TABLE korva_mat.grupo_usuario (
    codigo_familia        numeric(6)   NOT NULL,
    codigo_grupo          numeric(6)   NOT NULL,
    usuario               varchar(128) NOT NULL,
    autoriza_requisicao   numeric(1)   DEFAULT 0,
    requisitar            numeric(1)   DEFAULT 0,
    confirma_compra       numeric(1)   DEFAULT 0,
    solicita_compra       numeric(1)   DEFAULT 0,
    manutencao            numeric(1)   DEFAULT 0,
    permite_compra_direta numeric(1)   DEFAULT 0,
    CONSTRAINT pk_grupo_usuario PRIMARY KEY (codigo_familia, codigo_grupo, usuario),
    CONSTRAINT fk_grupo_usuario_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES korva_mat.grupo (codigo_familia, codigo_grupo)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT ck_grupo_usuario_usuario CHECK (usuario = upper(usuario))
);
-- "Which groups may this user maintain" (the item list joins by user).
CREATE INDEX ix_grupo_usuario_usuario
    ON korva_mat.grupo_usuario (usuario, codigo_familia, codigo_grupo) WHERE manutencao = 1;

REVOKE INSERT, UPDATE, DELETE ON korva_mat.grupo_usuario FROM korva_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON korva_mat.grupo_usuario TO korva_admin;

-- Reasons for blocking ('B') and unblocking ('D') an item.
CREATE TABLE korva_mat.motivo_bloqueio_material (
    id_motivo_bloqueio_material numeric      NOT NULL DEFAULT nextval('korva_mat.sq_motivo_bloqueio_material'),
    descricao                   varchar(100) NOT NULL,
    tipo                        varchar(1)   NOT NULL,
    ativo                       numeric(1)   NOT NULL DEFAULT 1,
    CONSTRAINT pk_motivo_bloqueio_material PRIMARY KEY (id_motivo_bloqueio_material),
    CONSTRAINT ck_motivo_bloqueio_material_tipo CHECK (tipo IN ('B', 'D'))
);

-- Parameters of the registry per company.
CREATE TABLE korva_mat.parametro_materiais (
    codigo_empresa            numeric(4) NOT NULL,
    utiliza_workflow_produtos numeric(1) NOT NULL DEFAULT 0,
    CONSTRAINT pk_parametro_materiais PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametro_materiais_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa)
);
