-- What the item window's commands read and write besides the item's own
-- lists: the family's sizes and units that products are generated from, the
-- sales price tables, the routines the product and price commands call, and
-- the change logs the history search reads.

-- The suite's supplier registry is complete in its first file; a database
-- made before it gains the columns the supplier search shows.
ALTER TABLE korva_mat.fornecedor ADD COLUMN IF NOT EXISTS nome_fantasia varchar(100);
ALTER TABLE korva_mat.fornecedor ADD COLUMN IF NOT EXISTS cgc varchar(14);

-- One product per size (family of product type 'T') or per unit ('U'); the
-- product code is the item's code with the row's prefix or suffix.
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_familia_tamanho START 100;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_familia_unidade_medida START 100;

CREATE TABLE IF NOT EXISTS korva_mat.familia_tamanho (
    id_familia_tamanho numeric    NOT NULL DEFAULT nextval('korva_mat.sq_familia_tamanho'),
    codigo_familia     numeric(6) NOT NULL,
    id_tamanho         numeric    NOT NULL,
    CONSTRAINT pk_familia_tamanho PRIMARY KEY (id_familia_tamanho),
    CONSTRAINT uk_familia_tamanho UNIQUE (codigo_familia, id_tamanho),
    CONSTRAINT fk_familia_tamanho_familia FOREIGN KEY (codigo_familia)
        REFERENCES korva_mat.familia (codigo_familia) ON DELETE CASCADE,
    CONSTRAINT fk_familia_tamanho_tamanho FOREIGN KEY (id_tamanho)
        REFERENCES korva_ven.tamanho (id_tamanho)
);
ALTER TABLE korva_mat.familia_tamanho ADD COLUMN IF NOT EXISTS prefixo varchar(10);
ALTER TABLE korva_mat.familia_tamanho ADD COLUMN IF NOT EXISTS sufixo varchar(10);
CREATE INDEX IF NOT EXISTS ix_familia_tamanho_tamanho ON korva_mat.familia_tamanho (id_tamanho);
SELECT korva.declara_direitos('korva_mat.familia_tamanho', 'cadastro');

CREATE TABLE IF NOT EXISTS korva_mat.familia_unidade_medida (
    id_familia_unidade_medida numeric    NOT NULL DEFAULT nextval('korva_mat.sq_familia_unidade_medida'),
    codigo_familia            numeric(6) NOT NULL,
    codigo_unidade_medida     varchar(6) NOT NULL,
    CONSTRAINT pk_familia_unidade_medida PRIMARY KEY (id_familia_unidade_medida),
    CONSTRAINT uk_familia_unidade_medida UNIQUE (codigo_familia, codigo_unidade_medida),
    CONSTRAINT fk_familia_unidade_medida_familia FOREIGN KEY (codigo_familia)
        REFERENCES korva_mat.familia (codigo_familia) ON DELETE CASCADE,
    CONSTRAINT fk_familia_unidade_medida_unidade FOREIGN KEY (codigo_unidade_medida)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE
);
ALTER TABLE korva_mat.familia_unidade_medida ADD COLUMN IF NOT EXISTS prefixo varchar(10);
ALTER TABLE korva_mat.familia_unidade_medida ADD COLUMN IF NOT EXISTS sufixo varchar(10);
CREATE INDEX IF NOT EXISTS ix_familia_unidade_medida_unidade
    ON korva_mat.familia_unidade_medida (codigo_unidade_medida);
SELECT korva.declara_direitos('korva_mat.familia_unidade_medida', 'cadastro');

-- Sales price tables of each company (kept by the sales module) and the
-- products' prices in them.
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_tabela_preco START 100;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_item_preco START 1000;

CREATE TABLE IF NOT EXISTS korva_ven.tabela_preco (
    sequencial_tabela_preco numeric     NOT NULL DEFAULT nextval('korva_ven.sq_tabela_preco'),
    numero_tabela           varchar(10) NOT NULL,
    codigo_empresa          numeric(4)  NOT NULL,
    descricao               varchar(30) NOT NULL,
    cancelado               numeric(1)  NOT NULL DEFAULT 0,
    CONSTRAINT pk_tabela_preco PRIMARY KEY (sequencial_tabela_preco),
    CONSTRAINT uk_tabela_preco_numero UNIQUE (codigo_empresa, numero_tabela),
    CONSTRAINT fk_tabela_preco_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES korva_fis.empresa (codigo_empresa)
);
SELECT korva.declara_direitos('korva_ven.tabela_preco', 'administrador');

CREATE TABLE IF NOT EXISTS korva_ven.item_preco (
    sequencial_item_preco   numeric       NOT NULL DEFAULT nextval('korva_ven.sq_item_preco'),
    sequencial_tabela_preco numeric       NOT NULL,
    sequencial_produto      numeric       NOT NULL,
    preco                   numeric(15,2) NOT NULL,
    permite_desconto        numeric(1)    NOT NULL DEFAULT 0,
    venda_liberada          numeric(1)    NOT NULL DEFAULT 1,
    permite_alterar_preco   numeric(1)    NOT NULL DEFAULT 0,
    sob_consulta            numeric(1)    NOT NULL DEFAULT 0,
    CONSTRAINT pk_item_preco PRIMARY KEY (sequencial_item_preco),
    CONSTRAINT uk_item_preco_produto UNIQUE (sequencial_tabela_preco, sequencial_produto),
    CONSTRAINT fk_item_preco_tabela_preco FOREIGN KEY (sequencial_tabela_preco)
        REFERENCES korva_ven.tabela_preco (sequencial_tabela_preco),
    CONSTRAINT fk_item_preco_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_item_preco_produto ON korva_ven.item_preco (sequencial_produto);
SELECT korva.declara_direitos('korva_ven.item_preco', 'cadastro');

-- The price tables a product may enter: not cancelled, of the company that
-- owns the warehouse of the product's item, and without the product yet.
CREATE OR REPLACE FUNCTION korva_ven.tabelas_preco_do_produto(p_sequencial_produto numeric)
    RETURNS SETOF korva_ven.tabela_preco
    LANGUAGE sql STABLE
AS $$
    SELECT t.*
      FROM korva_ven.tabela_preco t
     WHERE t.cancelado <> 1
       AND NOT EXISTS (SELECT 1 FROM korva_ven.item_preco i
                        WHERE i.sequencial_tabela_preco = t.sequencial_tabela_preco
                          AND i.sequencial_produto = p_sequencial_produto)
       AND EXISTS (SELECT 1
                     FROM korva_mat.material m
                     JOIN korva_mat.almoxarifado a ON a.codigo_almoxarifado = m.codigo_almoxarifado
                     JOIN korva_ven.produto p ON p.codigo_material = m.codigo_material
                    WHERE a.codigo_empresa = t.codigo_empresa
                      AND p.sequencial_produto = p_sequencial_produto)
$$;

-- Includes the product with the price and flags: choice 1 in every table
-- tabelas_preco_do_produto offers, choice 2 in the one table given. Returns
-- the number of tables the product entered.
CREATE OR REPLACE FUNCTION korva_ven.pkg_item_preco_inclui_produto_item_preco(
    p_preco numeric, p_sequencial_produto numeric, p_sequencial_tabela_preco numeric,
    p_escolha_user numeric, permite_desconto numeric, venda_liberada numeric,
    permite_alterar_preco numeric, sob_consulta numeric)
    RETURNS integer
    LANGUAGE plpgsql
AS $$
DECLARE
    v_linhas integer;
BEGIN
    IF p_escolha_user = 1 THEN
        INSERT INTO korva_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco,
                                          permite_desconto, venda_liberada,
                                          permite_alterar_preco, sob_consulta)
        SELECT t.sequencial_tabela_preco, p_sequencial_produto, p_preco,
               $5, $6, $7, $8
          FROM korva_ven.tabelas_preco_do_produto(p_sequencial_produto) t;
    ELSIF p_escolha_user = 2 THEN
        INSERT INTO korva_ven.item_preco (sequencial_tabela_preco, sequencial_produto, preco,
                                          permite_desconto, venda_liberada,
                                          permite_alterar_preco, sob_consulta)
        VALUES (p_sequencial_tabela_preco, p_sequencial_produto, p_preco, $5, $6, $7, $8);
    ELSE
        RAISE EXCEPTION 'Escolha de tabela de preço inválida: %', p_escolha_user
            USING ERRCODE = '22023';
    END IF;
    GET DIAGNOSTICS v_linhas = ROW_COUNT;
    RETURN v_linhas;
END
$$;

-- The initial parameters of the item's products: a product that has no
-- shelf life yet gets 0 days.
CREATE OR REPLACE FUNCTION korva_ven.pkg_produto_setar_parametros_inciais(p_codigo_material text)
    RETURNS void
    LANGUAGE sql
AS $$
    UPDATE korva_ven.produto
       SET dias_validade = 0
     WHERE codigo_material = CAST(p_codigo_material AS numeric)
       AND dias_validade IS NULL
$$;

-- Change logs the suite writes: one row per changed field, and the auditing
-- rows whose VALORES1 holds "FIELD:old»new" entries separated by '#'.
CREATE SCHEMA IF NOT EXISTS morvelan$aud;
GRANT USAGE ON SCHEMA morvelan$aud TO korva_user;

CREATE SEQUENCE IF NOT EXISTS korva.sq_parametro_log START 1000;
CREATE TABLE IF NOT EXISTS korva.parametro_log (
    id_parametro_log numeric      NOT NULL DEFAULT nextval('korva.sq_parametro_log'),
    tabela           varchar(61)  NOT NULL,
    chave_tabela     varchar(100) NOT NULL,
    campo            varchar(61)  NOT NULL,
    valor_anterior   varchar(4000),
    valor_novo       varchar(4000),
    usuario          varchar(128) NOT NULL DEFAULT upper(session_user),
    data             timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    CONSTRAINT pk_parametro_log PRIMARY KEY (id_parametro_log)
);
CREATE INDEX IF NOT EXISTS ix_parametro_log_chave
    ON korva.parametro_log (tabela, chave_tabela, data);
SELECT korva.declara_direitos('korva.parametro_log', 'registro');

CREATE SEQUENCE IF NOT EXISTS morvelan$aud.sq_log_auditoria START 1000;
CREATE TABLE IF NOT EXISTS morvelan$aud.log_auditoria (
    id_log_auditoria numeric      NOT NULL DEFAULT nextval('morvelan$aud.sq_log_auditoria'),
    owner            varchar(30)  NOT NULL,
    tabela           varchar(30)  NOT NULL,
    chave            varchar(100) NOT NULL,
    operacao         varchar(1)   NOT NULL DEFAULT 'U',
    usuario          varchar(128) NOT NULL DEFAULT upper(session_user),
    data             timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    valores1         text,
    CONSTRAINT pk_log_auditoria PRIMARY KEY (id_log_auditoria)
);
CREATE INDEX IF NOT EXISTS ix_log_auditoria_chave
    ON morvelan$aud.log_auditoria (owner, tabela, chave, data);
SELECT korva.declara_direitos('morvelan$aud.log_auditoria', 'registro');
