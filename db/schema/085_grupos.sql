-- Material groups: the registries a group's settings refer to (read here,
-- kept by other modules of the suite), the group's child tables (transfer
-- parameters, accounts per company, consumption accounts) and the routines
-- the group windows call.
--
-- Every child row follows its group: a code change carries over and a group
-- delete removes them. A group that items still use cannot be deleted (the
-- items' own foreign key).

CREATE SCHEMA IF NOT EXISTS korva_ger;
CREATE SCHEMA IF NOT EXISTS korva_rh;
CREATE SCHEMA IF NOT EXISTS korva_pdv;
GRANT USAGE ON SCHEMA korva_ger, korva_rh, korva_pdv TO korva_user;

-- Registries of other modules -----------------------------------------------------

-- Consumption accounts ("empenhos"); in the unified chart of accounts the code
-- is an account number.
CREATE TABLE IF NOT EXISTS korva_ger.empenho (
    codigo_empenho          numeric      NOT NULL,
    descricao               varchar(100),
    CONSTRAINT pk_empenho PRIMARY KEY (codigo_empenho)
);
ALTER TABLE korva_ger.empenho ADD COLUMN IF NOT EXISTS tipo_empenho_financeiro numeric(1) DEFAULT 0;
ALTER TABLE korva_ger.empenho ADD COLUMN IF NOT EXISTS ativo numeric(1) DEFAULT 1;

CREATE TABLE IF NOT EXISTS korva_ger.objeto_custo (
    codigo_objeto_custo numeric      NOT NULL,
    descricao           varchar(100),
    CONSTRAINT pk_objeto_custo PRIMARY KEY (codigo_objeto_custo)
);
ALTER TABLE korva_ger.objeto_custo ADD COLUMN IF NOT EXISTS ativo numeric(1) DEFAULT 1;

-- The chart of accounts of each company; an account with sub-accounts is not
-- of the last level and takes no postings.
CREATE TABLE IF NOT EXISTS korva_fis.conta_contabil (
    codigo_conta_contabil numeric     NOT NULL,
    codigo_empresa        numeric(4)  NOT NULL,
    conta                 numeric     NOT NULL,
    descricao             varchar(100),
    CONSTRAINT pk_conta_contabil PRIMARY KEY (codigo_conta_contabil)
);
ALTER TABLE korva_fis.conta_contabil ADD COLUMN IF NOT EXISTS classificacao varchar(40);
ALTER TABLE korva_fis.conta_contabil ADD COLUMN IF NOT EXISTS tipo_classificacao varchar(1);
ALTER TABLE korva_fis.conta_contabil ADD COLUMN IF NOT EXISTS ativa numeric(1) DEFAULT 1;
ALTER TABLE korva_fis.conta_contabil ADD COLUMN IF NOT EXISTS codigo_conta_contabil_pai numeric;
CREATE INDEX IF NOT EXISTS ix_conta_contabil_conta ON korva_fis.conta_contabil (conta, codigo_empresa);
CREATE INDEX IF NOT EXISTS ix_conta_contabil_pai ON korva_fis.conta_contabil (codigo_conta_contabil_pai);
SELECT korva.declara_direitos('korva_fis.conta_contabil', 'administrador');

CREATE TABLE IF NOT EXISTS korva_fis.historico (
    id_historico     numeric      NOT NULL,
    codigo_historico numeric      NOT NULL,
    descricao        varchar(100),
    tipo             varchar(1),
    CONSTRAINT pk_historico PRIMARY KEY (id_historico)
);
SELECT korva.declara_direitos('korva_fis.historico', 'administrador');

-- Branches: codigo_empresa is the head company, codigo_empresa_filial the branch.
CREATE TABLE IF NOT EXISTS korva_fis.filial (
    codigo_empresa        numeric(4) NOT NULL,
    codigo_empresa_filial numeric(4) NOT NULL,
    coligada              numeric(1) DEFAULT 0,
    CONSTRAINT pk_filial PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);
SELECT korva.declara_direitos('korva_fis.filial', 'administrador');

CREATE TABLE IF NOT EXISTS korva_mat.categoria_nota_entrada (
    sequencial_categoria_entrada numeric      NOT NULL,
    descricao                    varchar(100),
    CONSTRAINT pk_categoria_nota_entrada PRIMARY KEY (sequencial_categoria_entrada)
);
SELECT korva.declara_direitos('korva_mat.categoria_nota_entrada', 'administrador');

CREATE TABLE IF NOT EXISTS korva_ven.transportadora (
    sequencial_transportadora numeric      NOT NULL,
    razao_social              varchar(100),
    id_entidade               numeric,
    CONSTRAINT pk_transportadora PRIMARY KEY (sequencial_transportadora)
);
SELECT korva.declara_direitos('korva_ven.transportadora', 'administrador');

-- Made here only where no earlier file made it.
DO $$
BEGIN
    IF to_regclass('korva_ven.v_entidade') IS NULL THEN
        CREATE VIEW korva_ven.v_entidade AS
            SELECT e.id_entidade, e.codigo_entidade, e.nome, e.nome AS razao_social,
                   e.nome_fantasia, e.cpf_cnpj, e.ativa
              FROM korva_ven.entidade e;
        PERFORM korva.declara_direitos('korva_ven.v_entidade', 'dono');
    END IF;
END
$$;

CREATE TABLE IF NOT EXISTS korva_pdv.parametro_empresa (
    codigo_empresa numeric(4) NOT NULL,
    CONSTRAINT pk_parametro_empresa PRIMARY KEY (codigo_empresa)
);

-- Employees and their database users (upper case, as the suite gives them).
CREATE TABLE IF NOT EXISTS korva_rh.funcionario (
    id_funcionario numeric      NOT NULL,
    nome           varchar(100),
    username       varchar(128),
    id_entidade    numeric,
    CONSTRAINT pk_funcionario PRIMARY KEY (id_funcionario)
);

REVOKE INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA korva_ger, korva_rh, korva_pdv FROM korva_user;
GRANT SELECT ON ALL TABLES IN SCHEMA korva_ger, korva_rh, korva_pdv TO korva_user;

-- The companies the session's user may work with.
DO $$
BEGIN
    IF to_regclass('korva.empresas_permitidas') IS NULL THEN
        CREATE VIEW korva.empresas_permitidas AS
            SELECT e.codigo_empresa
              FROM korva_fis.empresa e
             WHERE korva.permissao_empresa(e.codigo_empresa) = 1;
        PERFORM korva.declara_direitos('korva.empresas_permitidas', 'dono');
    END IF;
END
$$;

-- Statements written for Oracle name ALL_USERS without a schema.
DO $$
BEGIN
    IF to_regclass('public.all_users') IS NULL THEN
        CREATE VIEW public.all_users AS
            SELECT username, user_id, created FROM korva.all_users;
    END IF;
END
$$;
REVOKE ALL ON public.all_users FROM PUBLIC;
GRANT SELECT ON public.all_users TO korva_user;

-- Number of sub-accounts of an account (0: last level).
DO $$
BEGIN
    IF to_regprocedure('korva_fis.pkg_conta_contabil_possui_filhos(numeric)') IS NULL THEN
        CREATE FUNCTION korva_fis.pkg_conta_contabil_possui_filhos(p_codigo_conta_contabil numeric)
            RETURNS numeric
            LANGUAGE sql STABLE
        AS $f$
            SELECT count(*)::numeric
              FROM korva_fis.conta_contabil c
             WHERE c.codigo_conta_contabil_pai = p_codigo_conta_contabil
        $f$;
    END IF;
END
$$;

-- The group's child tables -----------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_grupo_parametro_trans START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_grupo_conta_contabil START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_grupo_conta_est_categoria START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_grupo_conta_venda_categoria START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_grupo_objeto_empenho START 1000;

-- Per company, the outgoing order category and the carrier of stock transfers.
CREATE TABLE IF NOT EXISTS korva_mat.grupo_parametro_transferencia (
    id_grupo_parametro_tran   numeric    NOT NULL,
    codigo_familia            numeric(6) NOT NULL,
    codigo_grupo              numeric(6) NOT NULL,
    codigo_empresa            numeric(4),
    categoria_saida           numeric,
    sequencial_transportadora numeric,
    CONSTRAINT pk_grupo_parametro_transferencia PRIMARY KEY (id_grupo_parametro_tran),
    CONSTRAINT fk_grupo_parametro_transferencia_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES korva_mat.grupo (codigo_familia, codigo_grupo)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT fk_grupo_parametro_transferencia_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa),
    CONSTRAINT fk_grupo_parametro_transferencia_categoria FOREIGN KEY (categoria_saida)
        REFERENCES korva_ven.categoria_pedido (sequencial_categoria_pedido),
    CONSTRAINT fk_grupo_parametro_transferencia_transportadora FOREIGN KEY (sequencial_transportadora)
        REFERENCES korva_ven.transportadora (sequencial_transportadora)
);
CREATE INDEX IF NOT EXISTS ix_grupo_parametro_transferencia_grupo
    ON korva_mat.grupo_parametro_transferencia (codigo_familia, codigo_grupo);
SELECT korva.declara_direitos('korva_mat.grupo_parametro_transferencia', 'cadastro',
                              p_empresa => 'codigo_empresa');

-- The accounts of a group, one row per company.
CREATE TABLE IF NOT EXISTS korva_mat.grupo_conta_contabil (
    id_grupo_conta_contabil        numeric    NOT NULL,
    codigo_familia                 numeric(6) NOT NULL,
    codigo_grupo                   numeric(6) NOT NULL,
    codigo_empresa                 numeric(4) NOT NULL,
    conta_estoque                  numeric,
    id_historico_estoque           numeric,
    conta_despesa_estoque          numeric,
    id_historico_despesa_estoque   numeric,
    conta_acerto_estoque_entrada   numeric,
    id_hist_acerto_estoque_entrada numeric,
    conta_acerto_estoque_saida     numeric,
    id_hist_acerto_estoque_saida   numeric,
    conta_transferencia_expedida   numeric,
    id_historico_transf_expedida   numeric,
    conta_transferencia_recebida   numeric,
    id_historico_transf_recebida   numeric,
    conta_devolucao_compra         numeric,
    id_historico_devolucao_compra  numeric,
    conta_devolucao_venda          numeric,
    id_historico_devolucao_venda   numeric,
    conta_venda                    numeric,
    id_historico_venda             numeric,
    conta_custo                    numeric,
    id_historico_custo             numeric,
    conta_ordem_producao           numeric,
    id_historico_ordem_producao    numeric,
    conta_ajuste_saida             numeric,
    id_historico_ajuste_saida      numeric,
    codigo_obj_custo_ajuste_saida  numeric,
    CONSTRAINT pk_grupo_conta_contabil PRIMARY KEY (id_grupo_conta_contabil),
    CONSTRAINT uk_grupo_conta_contabil_empresa UNIQUE (codigo_familia, codigo_grupo, codigo_empresa),
    CONSTRAINT fk_grupo_conta_contabil_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES korva_mat.grupo (codigo_familia, codigo_grupo)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT fk_grupo_conta_contabil_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa)
);
SELECT korva.declara_direitos('korva_mat.grupo_conta_contabil', 'cadastro',
                              p_empresa => 'codigo_empresa');

CREATE TABLE IF NOT EXISTS korva_mat.grupo_conta_estoque_categoria (
    id_grupo_conta_est_categoria numeric NOT NULL,
    id_grupo_conta_contabil      numeric NOT NULL,
    sequencial_categoria_entrada numeric NOT NULL,
    codigo_conta_contabil        numeric NOT NULL,
    CONSTRAINT pk_grupo_conta_estoque_categoria PRIMARY KEY (id_grupo_conta_est_categoria),
    CONSTRAINT uk_grupo_conta_estoque_categoria UNIQUE (id_grupo_conta_contabil, sequencial_categoria_entrada),
    CONSTRAINT fk_grupo_conta_estoque_categoria_conta FOREIGN KEY (id_grupo_conta_contabil)
        REFERENCES korva_mat.grupo_conta_contabil (id_grupo_conta_contabil) ON DELETE CASCADE,
    CONSTRAINT fk_grupo_conta_estoque_categoria_categoria FOREIGN KEY (sequencial_categoria_entrada)
        REFERENCES korva_mat.categoria_nota_entrada (sequencial_categoria_entrada)
);
SELECT korva.declara_direitos('korva_mat.grupo_conta_estoque_categoria', 'cadastro');

CREATE TABLE IF NOT EXISTS korva_mat.grupo_conta_venda_categoria (
    id_grupo_conta_venda_categoria numeric NOT NULL,
    id_grupo_conta_contabil        numeric NOT NULL,
    sequencial_categoria_pedido    numeric NOT NULL,
    codigo_conta_contabil          numeric NOT NULL,
    CONSTRAINT pk_grupo_conta_venda_categoria PRIMARY KEY (id_grupo_conta_venda_categoria),
    CONSTRAINT uk_grupo_conta_venda_categoria UNIQUE (id_grupo_conta_contabil, sequencial_categoria_pedido),
    CONSTRAINT fk_grupo_conta_venda_categoria_conta FOREIGN KEY (id_grupo_conta_contabil)
        REFERENCES korva_mat.grupo_conta_contabil (id_grupo_conta_contabil) ON DELETE CASCADE,
    CONSTRAINT fk_grupo_conta_venda_categoria_categoria FOREIGN KEY (sequencial_categoria_pedido)
        REFERENCES korva_ven.categoria_pedido (sequencial_categoria_pedido)
);
SELECT korva.declara_direitos('korva_mat.grupo_conta_venda_categoria', 'cadastro');

-- The several consumption accounts of a group, with their cost objects. The
-- cost-object dialog leaves the id to the default.
CREATE TABLE IF NOT EXISTS korva_mat.grupo_objeto_empenho (
    id_grupo_objeto_empenho numeric    NOT NULL DEFAULT nextval('korva_mat.sq_grupo_objeto_empenho'),
    codigo_familia          numeric(6) NOT NULL,
    codigo_grupo            numeric(6) NOT NULL,
    codigo_objeto_custo     numeric,
    codigo_empenho          numeric    NOT NULL,
    padrao                  numeric(1) NOT NULL DEFAULT 0,
    CONSTRAINT pk_grupo_objeto_empenho PRIMARY KEY (id_grupo_objeto_empenho),
    CONSTRAINT fk_grupo_objeto_empenho_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES korva_mat.grupo (codigo_familia, codigo_grupo)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT fk_grupo_objeto_empenho_objeto_custo FOREIGN KEY (codigo_objeto_custo)
        REFERENCES korva_ger.objeto_custo (codigo_objeto_custo),
    CONSTRAINT fk_grupo_objeto_empenho_empenho FOREIGN KEY (codigo_empenho)
        REFERENCES korva_ger.empenho (codigo_empenho),
    CONSTRAINT ck_grupo_objeto_empenho_padrao CHECK (padrao IN (0, 1))
);
CREATE INDEX IF NOT EXISTS ix_grupo_objeto_empenho_grupo
    ON korva_mat.grupo_objeto_empenho (codigo_familia, codigo_grupo);
SELECT korva.declara_direitos('korva_mat.grupo_objeto_empenho', 'cadastro');

-- Routines -----------------------------------------------------------------------------

-- Grants a user the given rights on one group (replacing the rights held).
-- Only administrators grant: the check is here, whoever calls.
CREATE OR REPLACE FUNCTION korva_mat.pkg_grupo_usuario_adiciona_permissao(
    p_codigo_familia        numeric,
    p_codigo_grupo          numeric,
    p_usuario               text,
    p_autoriza_requisicao   numeric,
    p_confirma_compra       numeric,
    p_requisitar            numeric,
    p_manutencao            numeric,
    p_permite_compra_direta numeric,
    p_solicita_compra       numeric)
    RETURNS void
    LANGUAGE plpgsql
    SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    IF NOT korva.usuario_administrador() THEN
        RAISE EXCEPTION 'Usuário sem permissão para conceder direitos nos grupos (korva_mat.grupo_usuario).'
            USING ERRCODE = '42501';
    END IF;
    INSERT INTO korva_mat.grupo_usuario AS g
           (codigo_familia, codigo_grupo, usuario, autoriza_requisicao, confirma_compra, requisitar,
            manutencao, permite_compra_direta, solicita_compra)
    VALUES (p_codigo_familia, p_codigo_grupo, upper(btrim(p_usuario)), p_autoriza_requisicao,
            p_confirma_compra, p_requisitar, p_manutencao, p_permite_compra_direta, p_solicita_compra)
    ON CONFLICT (codigo_familia, codigo_grupo, usuario) DO UPDATE
       SET autoriza_requisicao   = excluded.autoriza_requisicao,
           confirma_compra       = excluded.confirma_compra,
           requisitar            = excluded.requisitar,
           manutencao            = excluded.manutencao,
           permite_compra_direta = excluded.permite_compra_direta,
           solicita_compra       = excluded.solicita_compra;
END
$$;

-- Creates the group's rows for every pair of cost object (IN-list key 0) and
-- empenho (key 1) of the caller's session; pairs the group has are skipped.
-- An empty list on either key makes no pair.
CREATE OR REPLACE FUNCTION korva_mat.pkg_grupo_gera_grupo_empenho(p_grupo numeric, p_familia numeric)
    RETURNS integer
    LANGUAGE plpgsql
AS $$
DECLARE
    v_linhas integer;
BEGIN
    INSERT INTO korva_mat.grupo_objeto_empenho (codigo_familia, codigo_grupo, codigo_objeto_custo,
                                                codigo_empenho, padrao)
    SELECT DISTINCT p_familia, p_grupo, o.numero, e.numero, 0
      FROM (SELECT numero FROM korva.clausula_in WHERE chave = 1) e
     CROSS JOIN (SELECT numero FROM korva.clausula_in WHERE chave = 0) o
     WHERE NOT EXISTS (SELECT 1
                         FROM korva_mat.grupo_objeto_empenho g
                        WHERE g.codigo_familia = p_familia
                          AND g.codigo_grupo = p_grupo
                          AND g.codigo_empenho = e.numero
                          AND g.codigo_objeto_custo = o.numero);
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    RETURN v_linhas;
END
$$;
