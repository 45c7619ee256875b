-- Configuration, companies, the small registries the shared routines read, the
-- per-user restrictions and the dictionary views.
--
-- Constraint names follow pk_/fk_/uk_/ck_ + table: the error messages shown to
-- the user name them.

-- The suite configuration: one row, each parameter a column. Later files add
-- columns with ALTER TABLE.
CREATE TABLE korva.config_korva (
    ativa_cad_produto_suprimento numeric(1) DEFAULT 0,
    codigo_pais_empresa          numeric,
    obrigatorio_ncm              numeric(1) DEFAULT 0,
    plano_contas_unificado       numeric(1) DEFAULT 0,
    produto_principal_tab_preco  numeric(1) DEFAULT 0,
    url_base_webservice_fiscal   varchar(500),
    utiliza_credito_presumido    numeric(1) DEFAULT 0,
    utiliza_fundersul            numeric(1) DEFAULT 0,
    utiliza_grupo_contas         numeric(1) DEFAULT 0,
    utiliza_icms_st_antecipado   numeric(1) DEFAULT 0,
    validar_ean_produto          numeric(1) DEFAULT 0
);
-- Readers take "the first row": a second row would make the answer arbitrary.
CREATE UNIQUE INDEX uk_config_korva_uma_linha ON korva.config_korva ((true));

CREATE TABLE korva_fis.empresa (
    codigo_empresa numeric(4)   NOT NULL,
    razao_social   varchar(100) NOT NULL,
    nome_fantasia  varchar(100),
    cnpj           varchar(14),
    uf             varchar(2),
    logotipo       bytea,
    ramo_atividade varchar(60),
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

CREATE TABLE korva_fis.situacao_tributaria (
    codigo_situacao_tributaria varchar(3) NOT NULL,
    descricao                  varchar(200),
    diferimento                numeric(1) DEFAULT 0,
    CONSTRAINT pk_situacao_tributaria PRIMARY KEY (codigo_situacao_tributaria)
);

CREATE TABLE korva_ven.categoria_pedido (
    sequencial_categoria_pedido numeric NOT NULL,
    descricao                   varchar(100),
    ativa                       numeric(1) DEFAULT 1,
    CONSTRAINT pk_categoria_pedido PRIMARY KEY (sequencial_categoria_pedido)
);

CREATE TABLE korva_ven.layout_exp (
    id_layout_exp numeric NOT NULL,
    descricao     varchar(100),
    ativo         numeric(1) DEFAULT 1,
    CONSTRAINT pk_layout_exp PRIMARY KEY (id_layout_exp)
);

CREATE TABLE korva_ven.entidade (
    id_entidade     numeric      NOT NULL,
    codigo_entidade numeric,
    nome            varchar(100) NOT NULL,
    nome_fantasia   varchar(100),
    cpf_cnpj        varchar(14),
    ativa           numeric(1) DEFAULT 1,
    CONSTRAINT pk_entidade PRIMARY KEY (id_entidade)
);

-- Per-user restrictions (1 = denied) and the companies a user may work with.
-- User names are stored as the suite gives them, UPPER(SESSION_USER); a lower-case
-- name would never match and is refused.
CREATE TABLE korva.restricao_usuario (
    usuario   varchar(128) NOT NULL,
    no_insert numeric(1),
    no_update numeric(1),
    no_delete numeric(1),
    CONSTRAINT pk_restricao_usuario PRIMARY KEY (usuario),
    CONSTRAINT ck_restricao_usuario_usuario CHECK (usuario = upper(usuario))
);

CREATE TABLE korva.usuario_empresa (
    usuario        varchar(128) NOT NULL,
    codigo_empresa numeric(4)   NOT NULL,
    CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa),
    CONSTRAINT fk_usuario_empresa_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa),
    CONSTRAINT ck_usuario_empresa_usuario CHECK (usuario = upper(usuario))
);

-- A user must not lift their own restrictions or grant themselves a company:
-- the application role only reads these two tables; administrators maintain them.
REVOKE INSERT, UPDATE, DELETE ON korva.restricao_usuario, korva.usuario_empresa FROM korva_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON korva.restricao_usuario, korva.usuario_empresa TO korva_admin;

-- Oracle's one-row table, for statements that keep "FROM korva.dual".
CREATE VIEW korva.dual AS
    SELECT 'X'::varchar(1) AS dummy;

-- The suite's users as Oracle's ALL_USERS shows them: login roles, upper case.
-- PostgreSQL records no creation time.
CREATE VIEW korva.all_users AS
    SELECT upper(r.rolname)::varchar(128)   AS username,
           r.oid::bigint::numeric           AS user_id,
           NULL::timestamp(0)               AS created
      FROM pg_catalog.pg_roles r
     WHERE r.rolcanlogin;

REVOKE INSERT, UPDATE, DELETE ON korva.dual, korva.all_users FROM korva_user;
