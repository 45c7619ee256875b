-- The five small code tables that items and products pick from: units of
-- measure, brands, identifications, packings and preservation types.
--
-- A typed code (unit, brand, identification) may be changed: the rows that use
-- it follow (ON UPDATE CASCADE). A code still in use cannot be deleted; the
-- server refuses it and the user reads the suite's message for a dependent row.

-- Units of the transport document (CT-e): the fixed list of its layout.
CREATE TABLE IF NOT EXISTS korva_fis.cte_unidade_medida (
    codigo_unidade_medida varchar(6)  NOT NULL,
    descricao             varchar(60) NOT NULL,
    CONSTRAINT pk_cte_unidade_medida PRIMARY KEY (codigo_unidade_medida)
);
SELECT korva.declara_direitos('korva_fis.cte_unidade_medida', 'administrador');

INSERT INTO korva_fis.cte_unidade_medida (codigo_unidade_medida, descricao)
VALUES ('00', 'M3'),
       ('01', 'KG'),
       ('02', 'TON'),
       ('03', 'UNIDADE'),
       ('04', 'LITROS'),
       ('05', 'MMBTU')
ON CONFLICT (codigo_unidade_medida) DO NOTHING;

CREATE OR REPLACE VIEW korva_fis.v_cte_unidade_medida AS
    SELECT c.codigo_unidade_medida, c.descricao
      FROM korva_fis.cte_unidade_medida c;
SELECT korva.declara_direitos('korva_fis.v_cte_unidade_medida', 'dono');

-- Replaces a foreign key (same name) by one whose code changes carry over.
CREATE OR REPLACE FUNCTION pg_temp.chave_em_cascata(p_tabela text, p_nome text, p_coluna text,
                                                    p_referencia text, p_chave text)
    RETURNS void
    LANGUAGE plpgsql
AS $$
BEGIN
    EXECUTE format('ALTER TABLE %s DROP CONSTRAINT IF EXISTS %I', p_tabela, p_nome);
    EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I FOREIGN KEY (%I) REFERENCES %s (%I) '
                   'ON UPDATE CASCADE', p_tabela, p_nome, p_coluna, p_referencia, p_chave);
END
$$;

-- Units of measure -------------------------------------------------------------------

SELECT pg_temp.chave_em_cascata('korva_mat.unidade_medida', 'fk_unidade_medida_cte',
                                'unidade_medida_cte', 'korva_fis.cte_unidade_medida',
                                'codigo_unidade_medida');
-- The product's invoice unit and its INDEA unit are units of measure as well.
SELECT pg_temp.chave_em_cascata('korva_ven.produto', 'fk_produto_unidade_peso',
                                'codigo_unidade_peso', 'korva_mat.unidade_medida',
                                'codigo_unidade_medida');
SELECT pg_temp.chave_em_cascata('korva_ven.produto', 'fk_produto_unidade_medida_indea',
                                'unidade_medida_indea', 'korva_mat.unidade_medida',
                                'codigo_unidade_medida');
CREATE INDEX IF NOT EXISTS ix_produto_unidade_peso ON korva_ven.produto (codigo_unidade_peso);
CREATE INDEX IF NOT EXISTS ix_produto_unidade_medida_indea ON korva_ven.produto (unidade_medida_indea);

-- Brands ---------------------------------------------------------------------------

SELECT pg_temp.chave_em_cascata('korva_mat.material', 'fk_material_marca', 'codigo_marca',
                                'korva_mat.marca', 'codigo_marca');
SELECT pg_temp.chave_em_cascata('korva_mat.familia', 'fk_familia_marca', 'codigo_marca',
                                'korva_mat.marca', 'codigo_marca');
SELECT pg_temp.chave_em_cascata('korva_ven.produto', 'fk_produto_marca', 'codigo_marca',
                                'korva_mat.marca', 'codigo_marca');
CREATE INDEX IF NOT EXISTS ix_material_marca ON korva_mat.material (codigo_marca);
CREATE INDEX IF NOT EXISTS ix_produto_marca ON korva_ven.produto (codigo_marca);

-- Identifications ------------------------------------------------------------------

SELECT pg_temp.chave_em_cascata('korva_mat.material', 'fk_material_identificacao',
                                'codigo_identificacao', 'korva_mat.identificacao',
                                'codigo_identificacao');
SELECT pg_temp.chave_em_cascata('korva_mat.familia', 'fk_familia_identificacao',
                                'codigo_identificacao', 'korva_mat.identificacao',
                                'codigo_identificacao');
SELECT pg_temp.chave_em_cascata('korva_mat.estoque', 'fk_estoque_identificacao',
                                'codigo_identificacao', 'korva_mat.identificacao',
                                'codigo_identificacao');
SELECT pg_temp.chave_em_cascata('korva_ven.produto', 'fk_produto_identificacao',
                                'codigo_identificacao', 'korva_mat.identificacao',
                                'codigo_identificacao');
CREATE INDEX IF NOT EXISTS ix_material_identificacao ON korva_mat.material (codigo_identificacao);
CREATE INDEX IF NOT EXISTS ix_estoque_identificacao ON korva_mat.estoque (codigo_identificacao);
CREATE INDEX IF NOT EXISTS ix_produto_identificacao ON korva_ven.produto (codigo_identificacao);

-- The code of a new identification.
CREATE OR REPLACE FUNCTION korva_mat.ultima_identificacao()
    RETURNS numeric
    LANGUAGE sql STABLE
AS $$
    SELECT coalesce(max(i.codigo_identificacao), 0) + 1 FROM korva_mat.identificacao i
$$;

-- Packings -------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_embalagem START 1000;
ALTER TABLE korva_ven.embalagem
    ADD COLUMN IF NOT EXISTS utiliza_embalagem_plastica numeric(1)    NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS peso_embalagem_plastica    numeric(12,3) NOT NULL DEFAULT 0,
    -- "PEQUENO", "GRANDE" or any other size class the user types.
    ADD COLUMN IF NOT EXISTS tipo                       varchar(30);
SELECT pg_temp.chave_em_cascata('korva_ven.produto', 'fk_produto_embalagem', 'id_embalagem',
                                'korva_ven.embalagem', 'id_embalagem');
CREATE INDEX IF NOT EXISTS ix_produto_embalagem ON korva_ven.produto (id_embalagem);

-- Preservation types ---------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_id_tipo_conservacao START 1000;
ALTER TABLE korva_ven.tipo_conservacao ALTER COLUMN descricao TYPE varchar(25);
-- Kept by every user, as the other code tables.
SELECT korva.declara_direitos('korva_ven.tipo_conservacao', 'cadastro');
CREATE INDEX IF NOT EXISTS ix_produto_tipo_conservacao ON korva_ven.produto (id_tipo_conservacao);

-- The products' preservation type carries no foreign key (the demo's products
-- name theirs before the type exists), so the type guards its own rows: one in
-- use is neither deleted nor renumbered, refused as a foreign key would be.
CREATE OR REPLACE FUNCTION korva_ven.tg_tipo_conservacao_em_uso()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF TG_OP = 'UPDATE' AND NEW.id_tipo_conservacao = OLD.id_tipo_conservacao THEN
        RETURN NEW;
    END IF;
    IF EXISTS (SELECT 1 FROM korva_ven.produto p
                WHERE p.id_tipo_conservacao = OLD.id_tipo_conservacao) THEN
        RAISE EXCEPTION USING
            ERRCODE = 'foreign_key_violation',
            MESSAGE = 'update or delete on table "tipo_conservacao" violates foreign key '
                      'constraint "fk_produto_tipo_conservacao" on table "produto"',
            DETAIL = format('Key (id_tipo_conservacao)=(%s) is still referenced from table "produto".',
                            OLD.id_tipo_conservacao);
    END IF;
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END
$$;

DROP TRIGGER IF EXISTS tg_tipo_conservacao_em_uso ON korva_ven.tipo_conservacao;
CREATE TRIGGER tg_tipo_conservacao_em_uso
    BEFORE UPDATE OF id_tipo_conservacao OR DELETE ON korva_ven.tipo_conservacao
    FOR EACH ROW EXECUTE FUNCTION korva_ven.tg_tipo_conservacao_em_uso();
