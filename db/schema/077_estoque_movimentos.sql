-- Stock of the items: the movements the stock module records, the balance it
-- keeps per warehouse and day, the cold rooms of the warehouses, and the
-- routines the item's window reads them with. Other modules write these
-- tables; this module only reads them.

CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_conta_corrente_estoque START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_camara START 100;

-- One row per movement: 'E' an entry, 'S' an exit.
CREATE TABLE IF NOT EXISTS korva_mat.conta_corrente_estoque (
    id_conta_corrente_estoque numeric       NOT NULL DEFAULT nextval('korva_mat.sq_conta_corrente_estoque'),
    codigo_almoxarifado       numeric(6)    NOT NULL,
    codigo_material           numeric(10)   NOT NULL,
    data                      timestamp(0)  NOT NULL,
    tipo_movimento            varchar(1)    NOT NULL,
    quantidade                numeric(15,4) NOT NULL,
    valor_unitario            numeric(15,6) NOT NULL DEFAULT 0,
    documento                 varchar(30),
    CONSTRAINT pk_conta_corrente_estoque PRIMARY KEY (id_conta_corrente_estoque),
    CONSTRAINT fk_conta_corrente_estoque_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_conta_corrente_estoque_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material),
    CONSTRAINT ck_conta_corrente_estoque_tipo_movimento CHECK (tipo_movimento IN ('E', 'S'))
);
CREATE INDEX IF NOT EXISTS ix_conta_corrente_estoque_material
    ON korva_mat.conta_corrente_estoque (codigo_material, tipo_movimento, data);
CREATE INDEX IF NOT EXISTS ix_conta_corrente_estoque_almoxarifado
    ON korva_mat.conta_corrente_estoque (codigo_almoxarifado, codigo_material);
SELECT korva.declara_direitos('korva_mat.conta_corrente_estoque', 'administrador');

-- The balance of an item in a warehouse at the end of a day, with its
-- average cost; the latest row up to a date is the balance on that date.
CREATE TABLE IF NOT EXISTS korva_mat.saldo_estoque (
    codigo_almoxarifado numeric(6)    NOT NULL,
    codigo_material     numeric(10)   NOT NULL,
    data                date          NOT NULL,
    quantidade          numeric(15,4) NOT NULL DEFAULT 0,
    custo_medio         numeric(15,6) NOT NULL DEFAULT 0,
    CONSTRAINT pk_saldo_estoque PRIMARY KEY (codigo_material, codigo_almoxarifado, data),
    CONSTRAINT fk_saldo_estoque_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_saldo_estoque_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material)
);
CREATE INDEX IF NOT EXISTS ix_saldo_estoque_almoxarifado
    ON korva_mat.saldo_estoque (codigo_almoxarifado);
SELECT korva.declara_direitos('korva_mat.saldo_estoque', 'administrador');

CREATE TABLE IF NOT EXISTS korva_mat.camara (
    id_camara           numeric     NOT NULL DEFAULT nextval('korva_mat.sq_camara'),
    codigo_camara       numeric(6)  NOT NULL,
    descricao           varchar(60) NOT NULL,
    numero_camara       numeric(6),
    codigo_almoxarifado numeric(6),
    ativo               numeric(1)  NOT NULL DEFAULT 1,
    CONSTRAINT pk_camara PRIMARY KEY (id_camara),
    CONSTRAINT uk_camara_codigo UNIQUE (codigo_camara),
    CONSTRAINT fk_camara_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado)
);
SELECT korva.declara_direitos('korva_mat.camara', 'cadastro',
                              p_almoxarifado => 'codigo_almoxarifado');

-- A storage address may lie in a cold room.
ALTER TABLE korva_mat.endereco_almoxarifado ADD COLUMN IF NOT EXISTS id_camara numeric;
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'fk_endereco_almoxarifado_camara') THEN
        ALTER TABLE korva_mat.endereco_almoxarifado
            ADD CONSTRAINT fk_endereco_almoxarifado_camara FOREIGN KEY (id_camara)
                REFERENCES korva_mat.camara (id_camara);
    END IF;
END
$$;
CREATE INDEX IF NOT EXISTS ix_endereco_almoxarifado_camara
    ON korva_mat.endereco_almoxarifado (id_camara);

-- Quantity of the item in the warehouse on the date (0 without a balance).
CREATE OR REPLACE FUNCTION korva_mat.estoque_atual_almoxarifado(
    p_codigo_material numeric, p_codigo_almoxarifado numeric, p_data timestamp)
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT coalesce((SELECT s.quantidade
                       FROM korva_mat.saldo_estoque s
                      WHERE s.codigo_material = p_codigo_material
                        AND s.codigo_almoxarifado = p_codigo_almoxarifado
                        AND s.data <= p_data::date
                      ORDER BY s.data DESC
                      LIMIT 1), 0)
$$;

-- Average cost of the item over the company's warehouses on the date: the
-- costs of their balances weighed by the quantities (NULL without stock).
CREATE OR REPLACE FUNCTION korva_mat.custo_medio(
    p_codigo_material numeric, p_data timestamp, p_codigo_empresa numeric)
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT sum(u.quantidade * u.custo_medio) / nullif(sum(u.quantidade), 0)
      FROM korva_mat.almoxarifado a
      CROSS JOIN LATERAL (SELECT s.quantidade, s.custo_medio
                            FROM korva_mat.saldo_estoque s
                           WHERE s.codigo_material = p_codigo_material
                             AND s.codigo_almoxarifado = a.codigo_almoxarifado
                             AND s.data <= p_data::date
                           ORDER BY s.data DESC
                           LIMIT 1) u
     WHERE a.codigo_empresa = p_codigo_empresa
$$;

CREATE OR REPLACE FUNCTION korva_mat.data_ultima_entrada(p_codigo_material numeric, p_data timestamp)
    RETURNS timestamp
    LANGUAGE sql STABLE
AS $$
    SELECT max(c.data)
      FROM korva_mat.conta_corrente_estoque c
     WHERE c.codigo_material = p_codigo_material
       AND c.tipo_movimento = 'E'
       AND c.data <= p_data
$$;

CREATE OR REPLACE FUNCTION korva_mat.data_ultima_saida(p_codigo_material numeric)
    RETURNS timestamp
    LANGUAGE sql STABLE
AS $$
    SELECT max(c.data)
      FROM korva_mat.conta_corrente_estoque c
     WHERE c.codigo_material = p_codigo_material
       AND c.tipo_movimento = 'S'
$$;
