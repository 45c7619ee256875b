-- Product lines: the line's commercial, quota, account and logistics columns,
-- its sales agents, cities and customers, and the registries of other modules
-- the line window reads (currencies, agents with their blocking history,
-- cities, customers, the links of accounts to cost objects).
--
-- Children follow their line: a line delete removes its agents, cities and
-- customers. A line that products, quotas or families use cannot be deleted.
-- Other tables point to the line by SEQUENCIAL_LINHA, so a changed code
-- reaches them by itself.

CREATE SCHEMA IF NOT EXISTS korva_fin;
CREATE SCHEMA IF NOT EXISTS korva_ger;
GRANT USAGE ON SCHEMA korva_fin, korva_ger TO korva_user;

-- Registries of other modules -----------------------------------------------------

-- Currency indexes (financial quotas).
CREATE TABLE IF NOT EXISTS korva_fin.indice (
    codigo_indice numeric     NOT NULL,
    descricao     varchar(60),
    CONSTRAINT pk_indice PRIMARY KEY (codigo_indice)
);

-- Sales agents: "R" representative, "S" supervisor, "V" seller, else reseller.
CREATE TABLE IF NOT EXISTS korva_fin.representante (
    codigo_representante numeric      NOT NULL,
    razao_social         varchar(100),
    tipo_agente          varchar(1),
    CONSTRAINT pk_representante PRIMARY KEY (codigo_representante)
);

-- Blocking ("B") and unblocking ("D") of agents; the newest entry decides.
CREATE TABLE IF NOT EXISTS korva_fin.hist_bloqueio_representante (
    id_hist_bloqueio_representante numeric    NOT NULL,
    codigo_representante           numeric    NOT NULL,
    tipo                           varchar(1) NOT NULL,
    data                           timestamp  NOT NULL,
    CONSTRAINT pk_hist_bloqueio_representante PRIMARY KEY (id_hist_bloqueio_representante),
    CONSTRAINT fk_hist_bloqueio_representante FOREIGN KEY (codigo_representante)
        REFERENCES korva_fin.representante (codigo_representante),
    CONSTRAINT ck_hist_bloqueio_representante_tipo CHECK (tipo IN ('B', 'D'))
);
CREATE INDEX IF NOT EXISTS ix_hist_bloqueio_representante
    ON korva_fin.hist_bloqueio_representante (codigo_representante, data);

CREATE TABLE IF NOT EXISTS korva_fin.cidade (
    id_cidade numeric     NOT NULL,
    codigo    numeric     NOT NULL,
    descricao varchar(60),
    uf        varchar(2),
    CONSTRAINT pk_cidade PRIMARY KEY (id_cidade),
    CONSTRAINT uk_cidade_codigo UNIQUE (codigo)
);

CREATE TABLE IF NOT EXISTS korva_fin.cliente (
    codigo_cliente numeric      NOT NULL,
    razao_social   varchar(100),
    cgc            varchar(14),
    CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente)
);

REVOKE INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA korva_fin FROM korva_user;
GRANT SELECT ON ALL TABLES IN SCHEMA korva_fin TO korva_user;

-- The cost objects each account of the unified chart spreads to.
CREATE TABLE IF NOT EXISTS korva_fis.conta_contabil_objeto_custo (
    codigo_conta_contabil numeric NOT NULL,
    codigo_objeto_custo   numeric NOT NULL,
    CONSTRAINT pk_conta_contabil_objeto_custo PRIMARY KEY (codigo_conta_contabil, codigo_objeto_custo),
    CONSTRAINT fk_cc_objeto_custo_conta FOREIGN KEY (codigo_conta_contabil)
        REFERENCES korva_fis.conta_contabil (codigo_conta_contabil) ON DELETE CASCADE,
    CONSTRAINT fk_cc_objeto_custo_objeto FOREIGN KEY (codigo_objeto_custo)
        REFERENCES korva_ger.objeto_custo (codigo_objeto_custo)
);
CREATE INDEX IF NOT EXISTS ix_cc_objeto_custo_objeto
    ON korva_fis.conta_contabil_objeto_custo (codigo_objeto_custo);
SELECT korva.declara_direitos('korva_fis.conta_contabil_objeto_custo', 'administrador');

ALTER TABLE korva_fis.conta_contabil ADD COLUMN IF NOT EXISTS possui_centro_custo numeric(1) DEFAULT 0;

-- The line ---------------------------------------------------------------------------

-- The shipping order starts as a copy of the code, which is text.
ALTER TABLE korva_ven.linha ALTER COLUMN ordem_expedicao TYPE varchar(10);

ALTER TABLE korva_ven.linha
    ADD COLUMN IF NOT EXISTS codigo_unidade_quantidade varchar(6),
    ADD COLUMN IF NOT EXISTS codigo_unidade_peso       varchar(6),
    ADD COLUMN IF NOT EXISTS codigo_moeda_financeiro   numeric,
    ADD COLUMN IF NOT EXISTS codigo_empenho            numeric,
    ADD COLUMN IF NOT EXISTS codigo_objeto_custo       numeric,
    ADD COLUMN IF NOT EXISTS codigo_empenho_vista      numeric,
    ADD COLUMN IF NOT EXISTS codigo_empenho_prazo      numeric;

ALTER TABLE korva_ven.linha ALTER COLUMN desconto_troca SET DEFAULT 0;
ALTER TABLE korva_ven.linha ALTER COLUMN forma_apuracao_cota SET DEFAULT 'Q';
ALTER TABLE korva_ven.linha ALTER COLUMN origem SET DEFAULT 'P';
ALTER TABLE korva_ven.linha ALTER COLUMN local_embarque SET DEFAULT '1';

DO $$
DECLARE
    v_regra record;
BEGIN
    FOR v_regra IN
        SELECT *
          FROM (VALUES
                ('fk_linha_unidade_quantidade',
                 'FOREIGN KEY (codigo_unidade_quantidade) REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE'),
                ('fk_linha_unidade_peso',
                 'FOREIGN KEY (codigo_unidade_peso) REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE'),
                ('fk_linha_moeda_financeiro',
                 'FOREIGN KEY (codigo_moeda_financeiro) REFERENCES korva_fin.indice (codigo_indice)'),
                ('ck_linha_origem', $c$CHECK (origem IN ('P', 'M', 'T', 'E', 'I'))$c$),
                ('ck_linha_forma_apuracao_cota', $c$CHECK (forma_apuracao_cota IN ('Q', 'P', 'F'))$c$),
                ('ck_linha_habilita_peps', 'CHECK (habilita_peps IN (0, 1, 2))')
               ) AS r (nome, definicao)
    LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = v_regra.nome) THEN
            EXECUTE format('ALTER TABLE korva_ven.linha ADD CONSTRAINT %I %s',
                           v_regra.nome, v_regra.definicao);
        END IF;
    END LOOP;
END
$$;

-- A family stores 0 for "no line", so it carries no foreign key to the line;
-- deleting a line a family still uses is refused here instead, with the error
-- a foreign key would give.
CREATE OR REPLACE FUNCTION korva_ven.tg_linha_em_uso()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM korva_mat.familia f WHERE f.sequencial_linha = OLD.sequencial_linha) THEN
        RAISE EXCEPTION USING
            ERRCODE = 'foreign_key_violation',
            MESSAGE = 'update or delete on table "linha" violates foreign key constraint '
                      '"fk_familia_linha" on table "familia"',
            DETAIL = format('Key (sequencial_linha)=(%s) is still referenced from table "familia".',
                            OLD.sequencial_linha);
    END IF;
    RETURN OLD;
END
$$;
DROP TRIGGER IF EXISTS tg_linha_em_uso ON korva_ven.linha;
CREATE TRIGGER tg_linha_em_uso BEFORE DELETE ON korva_ven.linha
    FOR EACH ROW EXECUTE FUNCTION korva_ven.tg_linha_em_uso();

CREATE OR REPLACE VIEW korva_ven.v_linha AS
    SELECT l.* FROM korva_ven.linha l;
SELECT korva.declara_direitos('korva_ven.v_linha', 'dono');

-- The line's children ------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_linha_representante START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_linha_cidade START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_linha_cliente START 1000;

CREATE TABLE IF NOT EXISTS korva_ven.linha_representante (
    sequencial_linha_representante numeric      NOT NULL,
    sequencial_linha               numeric      NOT NULL,
    codigo_representante           numeric      NOT NULL,
    desconto                       numeric(5,2),
    acrescimo                      numeric(5,2),
    principal                      numeric(1),
    alterado                       numeric(1)   DEFAULT 0,
    CONSTRAINT pk_linha_representante PRIMARY KEY (sequencial_linha_representante),
    CONSTRAINT uk_linha_representante UNIQUE (sequencial_linha, codigo_representante),
    CONSTRAINT fk_linha_representante_linha FOREIGN KEY (sequencial_linha)
        REFERENCES korva_ven.linha (sequencial_linha) ON DELETE CASCADE,
    CONSTRAINT fk_linha_representante_representante FOREIGN KEY (codigo_representante)
        REFERENCES korva_fin.representante (codigo_representante)
);
SELECT korva.declara_direitos('korva_ven.linha_representante', 'cadastro');

CREATE TABLE IF NOT EXISTS korva_ven.linha_cidade (
    id_linha_cidade  numeric NOT NULL,
    sequencial_linha numeric NOT NULL,
    id_cidade        numeric NOT NULL,
    CONSTRAINT pk_linha_cidade PRIMARY KEY (id_linha_cidade),
    CONSTRAINT uk_linha_cidade UNIQUE (sequencial_linha, id_cidade),
    CONSTRAINT fk_linha_cidade_linha FOREIGN KEY (sequencial_linha)
        REFERENCES korva_ven.linha (sequencial_linha) ON DELETE CASCADE,
    CONSTRAINT fk_linha_cidade_cidade FOREIGN KEY (id_cidade)
        REFERENCES korva_fin.cidade (id_cidade)
);
SELECT korva.declara_direitos('korva_ven.linha_cidade', 'cadastro');

CREATE TABLE IF NOT EXISTS korva_ven.linha_cliente (
    id_linha_cliente numeric    NOT NULL,
    sequencial_linha numeric    NOT NULL,
    codigo_cliente   numeric    NOT NULL,
    comporta_venda   numeric(1) DEFAULT 1,
    venda_bloqueada  numeric(1) DEFAULT 0,
    CONSTRAINT pk_linha_cliente PRIMARY KEY (id_linha_cliente),
    CONSTRAINT uk_linha_cliente UNIQUE (sequencial_linha, codigo_cliente),
    CONSTRAINT fk_linha_cliente_linha FOREIGN KEY (sequencial_linha)
        REFERENCES korva_ven.linha (sequencial_linha) ON DELETE CASCADE,
    CONSTRAINT fk_linha_cliente_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES korva_fin.cliente (codigo_cliente)
);
SELECT korva.declara_direitos('korva_ven.linha_cliente', 'cadastro');
