-- What belongs to one item besides its products: purchase-unit conversions,
-- equivalent units, supplier links and dated observations. They go with the
-- item when it is deleted, and follow its group's rights.

CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_unidade_equivalente START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_material_fornecedor START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_mat.sq_observacao_material START 1000;

-- The units an item is bought in. One of them is the item's default: the
-- partial unique index keeps a second default out even when two sessions
-- mark one at the same time.
CREATE TABLE IF NOT EXISTS korva_mat.conversao_unidade (
    codigo_material          numeric(10)   NOT NULL,
    unidade_medida_conversao varchar(6)    NOT NULL,
    fator_conversao          numeric(15,6) NOT NULL DEFAULT 0,
    unidade_default          numeric(1)    NOT NULL DEFAULT 0,
    CONSTRAINT pk_conversao_unidade PRIMARY KEY (codigo_material, unidade_medida_conversao),
    CONSTRAINT fk_conversao_unidade_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material) ON DELETE CASCADE,
    CONSTRAINT fk_conversao_unidade_unidade_medida FOREIGN KEY (unidade_medida_conversao)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE,
    CONSTRAINT ck_conversao_unidade_unidade_default CHECK (unidade_default IN (0, 1))
);
CREATE UNIQUE INDEX IF NOT EXISTS uk_conversao_unidade_default
    ON korva_mat.conversao_unidade (codigo_material) WHERE unidade_default = 1;
CREATE INDEX IF NOT EXISTS ix_conversao_unidade_unidade_medida
    ON korva_mat.conversao_unidade (unidade_medida_conversao);
SELECT korva.declara_direitos('korva_mat.conversao_unidade', 'cadastro',
                              p_material => 'codigo_material');

CREATE OR REPLACE VIEW korva_mat.v_conversao_unidade AS
    SELECT c.codigo_material, c.unidade_medida_conversao, c.fator_conversao, c.unidade_default,
           u.descricao AS unidade_medida
      FROM korva_mat.conversao_unidade c
      LEFT JOIN korva_mat.unidade_medida u
             ON u.codigo_unidade_medida = c.unidade_medida_conversao;
SELECT korva.declara_direitos('korva_mat.v_conversao_unidade', 'dono');

CREATE TABLE IF NOT EXISTS korva_mat.unidade_equivalente (
    id_unidade_equivalente   numeric       NOT NULL DEFAULT nextval('korva_mat.sq_unidade_equivalente'),
    codigo_material          numeric(10)   NOT NULL,
    codigo_unidade_medida    varchar(6)    NOT NULL,
    fator_conversao          numeric(18,6) NOT NULL DEFAULT 0,
    metodo_conversao_unidade varchar(1)    NOT NULL DEFAULT 'E',
    CONSTRAINT pk_unidade_equivalente PRIMARY KEY (id_unidade_equivalente),
    CONSTRAINT uk_unidade_equivalente_unidade UNIQUE (codigo_material, codigo_unidade_medida),
    CONSTRAINT fk_unidade_equivalente_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material) ON DELETE CASCADE,
    CONSTRAINT fk_unidade_equivalente_unidade_medida FOREIGN KEY (codigo_unidade_medida)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE,
    CONSTRAINT ck_unidade_equivalente_metodo CHECK (metodo_conversao_unidade IN ('E', 'A'))
);
CREATE INDEX IF NOT EXISTS ix_unidade_equivalente_unidade_medida
    ON korva_mat.unidade_equivalente (codigo_unidade_medida);
SELECT korva.declara_direitos('korva_mat.unidade_equivalente', 'cadastro',
                              p_material => 'codigo_material');

-- A supplier's name for the item. The same supplier may sell it under several
-- manufacturer codes, never twice under the same one.
CREATE TABLE IF NOT EXISTS korva_mat.material_fornecedor (
    sequencial_material_fornecedor numeric      NOT NULL DEFAULT nextval('korva_mat.sq_material_fornecedor'),
    codigo_fornecedor              numeric(8)   NOT NULL,
    codigo_material                numeric(10)  NOT NULL,
    descricao                      varchar(200),
    codigo_unidade_medida          varchar(6),
    codigo_material_fornecedor     varchar(30),
    categoria                      varchar(60),
    subcategoria                   varchar(60),
    grupo                          varchar(60),
    subgrupo                       varchar(60),
    CONSTRAINT pk_material_fornecedor PRIMARY KEY (sequencial_material_fornecedor),
    CONSTRAINT uk_material_fornecedor_codigo_fabricante
        UNIQUE (codigo_material, codigo_fornecedor, codigo_material_fornecedor),
    CONSTRAINT fk_material_fornecedor_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material) ON DELETE CASCADE,
    CONSTRAINT fk_material_fornecedor_fornecedor FOREIGN KEY (codigo_fornecedor)
        REFERENCES korva_mat.fornecedor (codigo_fornecedor),
    CONSTRAINT fk_material_fornecedor_unidade_medida FOREIGN KEY (codigo_unidade_medida)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_material_fornecedor_fornecedor
    ON korva_mat.material_fornecedor (codigo_fornecedor);
SELECT korva.declara_direitos('korva_mat.material_fornecedor', 'cadastro',
                              p_material => 'codigo_material');

CREATE OR REPLACE VIEW korva_mat.v_material_fornecedor AS
    SELECT mf.sequencial_material_fornecedor, mf.codigo_fornecedor, mf.codigo_material,
           mf.descricao, mf.codigo_unidade_medida, mf.codigo_material_fornecedor,
           mf.categoria, mf.subcategoria, mf.grupo, mf.subgrupo,
           f.razao_social, u.descricao AS unidade_medida
      FROM korva_mat.material_fornecedor mf
      JOIN korva_mat.fornecedor f ON f.codigo_fornecedor = mf.codigo_fornecedor
      LEFT JOIN korva_mat.unidade_medida u ON u.codigo_unidade_medida = mf.codigo_unidade_medida;
SELECT korva.declara_direitos('korva_mat.v_material_fornecedor', 'dono');

-- Dated notes on an item: the server writes when and who.
CREATE TABLE IF NOT EXISTS korva_mat.observacao_material (
    id_observacao_material numeric      NOT NULL DEFAULT nextval('korva_mat.sq_observacao_material'),
    codigo_material        numeric(10)  NOT NULL,
    data                   timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    usuario                varchar(128) NOT NULL DEFAULT upper(session_user),
    observacao             varchar(200),
    CONSTRAINT pk_observacao_material PRIMARY KEY (id_observacao_material),
    CONSTRAINT fk_observacao_material_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_observacao_material_material
    ON korva_mat.observacao_material (codigo_material, data);
SELECT korva.declara_direitos('korva_mat.observacao_material', 'cadastro',
                              p_material => 'codigo_material');

CREATE OR REPLACE FUNCTION korva_mat.observacao_material_autoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.data := localtimestamp(0);
        NEW.usuario := upper(session_user);
    ELSE
        NEW.data := OLD.data;
        NEW.usuario := OLD.usuario;
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS tg_observacao_material_autoria ON korva_mat.observacao_material;
CREATE TRIGGER tg_observacao_material_autoria
    BEFORE INSERT OR UPDATE ON korva_mat.observacao_material
    FOR EACH ROW EXECUTE FUNCTION korva_mat.observacao_material_autoria();
