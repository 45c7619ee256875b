-- What the product window reads besides the product: EAN contracts, employees
-- and their tare right, product movements, packing, conservation types, yield
-- groups and compositions, the technical sheet's document.

CREATE SCHEMA IF NOT EXISTS korva_rh;
GRANT USAGE ON SCHEMA korva_rh TO korva_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA korva_rh
    GRANT USAGE, SELECT ON SEQUENCES TO korva_user;
ALTER DEFAULT PRIVILEGES IN SCHEMA korva_rh
    GRANT EXECUTE ON FUNCTIONS TO korva_user;

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_produto_ean START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_conta_corrente_produto START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_pcp.sq_familia_composicao_produto START 1000;

-- EAN contracts: the leading digits of the barcodes of a range of product codes.
CREATE TABLE IF NOT EXISTS korva_mat.ean_homologado (
    id_ean_homologado     numeric     NOT NULL,
    contrato              varchar(12) NOT NULL,
    faixa_produto_inicial numeric(20) NOT NULL,
    faixa_produto_final   numeric(20) NOT NULL,
    descricao             varchar(60),
    CONSTRAINT pk_ean_homologado PRIMARY KEY (id_ean_homologado),
    CONSTRAINT ck_ean_homologado_contrato CHECK (contrato ~ '^[0-9]+$'),
    CONSTRAINT ck_ean_homologado_faixa CHECK (faixa_produto_inicial <= faixa_produto_final)
);
CREATE INDEX IF NOT EXISTS ix_ean_homologado_faixa
    ON korva_mat.ean_homologado (faixa_produto_inicial, faixa_produto_final);
SELECT korva.declara_direitos('korva_mat.ean_homologado', 'administrador');

-- Employees, kept by the personnel module; USERNAME is the login in upper case.
CREATE TABLE IF NOT EXISTS korva_rh.funcionario (
    id_funcionario               numeric     NOT NULL,
    nome                         varchar(60) NOT NULL,
    username                     varchar(63),
    permite_alterar_tara_produto numeric(1)  NOT NULL DEFAULT 0,
    CONSTRAINT pk_funcionario PRIMARY KEY (id_funcionario),
    CONSTRAINT uk_funcionario_username UNIQUE (username),
    CONSTRAINT ck_funcionario_username CHECK (username = upper(username))
);
-- The employees may come from the group registry's schema: the tare right and
-- the user-name rules are added to it then.
ALTER TABLE korva_rh.funcionario
    ADD COLUMN IF NOT EXISTS permite_alterar_tara_produto numeric(1) NOT NULL DEFAULT 0;
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint
                    WHERE conname = 'ck_funcionario_username') THEN
        ALTER TABLE korva_rh.funcionario
            ADD CONSTRAINT ck_funcionario_username CHECK (username = upper(username));
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint
                    WHERE conname = 'uk_funcionario_username') THEN
        ALTER TABLE korva_rh.funcionario
            ADD CONSTRAINT uk_funcionario_username UNIQUE (username);
    END IF;
END
$$;
SELECT korva.declara_direitos('korva_rh.funcionario', 'administrador');

-- Stock movements of products, written by production and shipping.
CREATE TABLE IF NOT EXISTS korva_ven.conta_corrente_produto (
    id_conta_corrente_produto numeric       NOT NULL DEFAULT nextval('korva_ven.sq_conta_corrente_produto'),
    sequencial_produto        numeric       NOT NULL,
    data                      timestamp(0)  NOT NULL DEFAULT localtimestamp(0),
    tipo_movimento            varchar(1)    NOT NULL,
    quantidade                numeric(15,3) NOT NULL,
    CONSTRAINT pk_conta_corrente_produto PRIMARY KEY (id_conta_corrente_produto),
    CONSTRAINT fk_conta_corrente_produto_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto)
);
CREATE INDEX IF NOT EXISTS ix_conta_corrente_produto_produto
    ON korva_ven.conta_corrente_produto (sequencial_produto);
SELECT korva.declara_direitos('korva_ven.conta_corrente_produto', 'administrador');

-- Packing weights of shipping (the product's ID_EMBALAGEM).
CREATE TABLE IF NOT EXISTS korva_ven.embalagem (
    id_embalagem numeric       NOT NULL,
    descricao    varchar(60)   NOT NULL,
    peso         numeric(12,3) NOT NULL DEFAULT 0,
    CONSTRAINT pk_embalagem PRIMARY KEY (id_embalagem)
);
SELECT korva.declara_direitos('korva_ven.embalagem', 'cadastro');

-- Packings of the state inspection (INDEA) and their types.
CREATE TABLE IF NOT EXISTS korva_mat.embalagem (
    codigo_embalagem varchar(20) NOT NULL,
    descricao        varchar(60) NOT NULL,
    CONSTRAINT pk_embalagem_indea PRIMARY KEY (codigo_embalagem)
);
SELECT korva.declara_direitos('korva_mat.embalagem', 'administrador');

CREATE TABLE IF NOT EXISTS korva_mat.tipo_embalagem (
    codigo_tipo_embalagem numeric     NOT NULL,
    descricao             varchar(60) NOT NULL,
    CONSTRAINT pk_tipo_embalagem PRIMARY KEY (codigo_tipo_embalagem)
);
SELECT korva.declara_direitos('korva_mat.tipo_embalagem', 'administrador');

CREATE TABLE IF NOT EXISTS korva_ven.tipo_conservacao (
    id_tipo_conservacao numeric     NOT NULL,
    descricao           varchar(60) NOT NULL,
    CONSTRAINT pk_tipo_conservacao PRIMARY KEY (id_tipo_conservacao)
);
SELECT korva.declara_direitos('korva_ven.tipo_conservacao', 'administrador');

-- Yield groups and the products of each yield composition (production).
CREATE TABLE IF NOT EXISTS korva_pcp.grupo (
    id_grupo     numeric     NOT NULL,
    codigo_grupo numeric(6)  NOT NULL,
    descricao    varchar(60) NOT NULL,
    ativo        numeric(1)  NOT NULL DEFAULT 1,
    CONSTRAINT pk_grupo_rendimento PRIMARY KEY (id_grupo),
    CONSTRAINT uk_grupo_rendimento_codigo UNIQUE (codigo_grupo)
);
SELECT korva.declara_direitos('korva_pcp.grupo', 'administrador');

CREATE TABLE IF NOT EXISTS korva_pcp.familia_composicao_produto (
    id_familia_composicao_produto numeric NOT NULL
        DEFAULT nextval('korva_pcp.sq_familia_composicao_produto'),
    id_grupo                      numeric NOT NULL,
    sequencial_produto            numeric NOT NULL,
    CONSTRAINT pk_familia_composicao_produto PRIMARY KEY (id_familia_composicao_produto),
    CONSTRAINT fk_familia_composicao_produto_grupo FOREIGN KEY (id_grupo)
        REFERENCES korva_pcp.grupo (id_grupo),
    CONSTRAINT fk_familia_composicao_produto_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_familia_composicao_produto_produto
    ON korva_pcp.familia_composicao_produto (sequencial_produto);
SELECT korva.declara_direitos('korva_pcp.familia_composicao_produto', 'administrador');

ALTER TABLE korva_pcp.ficha_tecnica ADD COLUMN IF NOT EXISTS caminho_documento varchar(500);

-- A product code read as a number; NULL for a code that is not one, so a
-- stored code with letters never makes the numeric comparison fail.
CREATE OR REPLACE FUNCTION korva.codigo_como_numero(p_codigo text)
    RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT CASE WHEN btrim(p_codigo) ~ '^[0-9]{1,30}$' THEN btrim(p_codigo)::numeric END
$$;

CREATE INDEX IF NOT EXISTS ix_produto_codigo_numero
    ON korva_ven.produto (korva.codigo_como_numero(codigo_produto));

-- The company's name as typed on a GTIN row; a row of internal use may be
-- kept without a code.
ALTER TABLE korva_ven.produto_ean ADD COLUMN IF NOT EXISTS empresa varchar(100);
ALTER TABLE korva_ven.produto_ean ALTER COLUMN codigo_ean DROP NOT NULL;
