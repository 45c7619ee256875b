-- Indexes that keep the item list fast on a registry of a million items.
--
-- The search "Contendo" is nome LIKE '%...%': only a trigram index serves it.
CREATE SCHEMA IF NOT EXISTS korva_ext;
GRANT USAGE ON SCHEMA korva_ext TO korva_user;
CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA korva_ext;

-- The operator class is found wherever the extension already lives.
SET LOCAL search_path = korva_ext, public, pg_catalog;

CREATE INDEX ix_material_nome_trgm ON korva_mat.material USING gin (nome gin_trgm_ops);
CREATE INDEX ix_produto_descricao_trgm ON korva_ven.produto USING gin (descricao gin_trgm_ops);

RESET search_path;

-- The list: one kind and one situation, sorted by name (title click) or code.
CREATE INDEX ix_material_tipo_situacao_nome
    ON korva_mat.material (tipo_material, situacao, nome);
CREATE INDEX ix_material_tipo_situacao_codigo
    ON korva_mat.material (tipo_material, situacao, codigo_material);
-- The join to the user's groups, and the check of a group's items.
CREATE INDEX ix_material_familia_grupo ON korva_mat.material (codigo_familia, codigo_grupo);

CREATE INDEX ix_produto_codigo_material ON korva_ven.produto (codigo_material);
CREATE INDEX ix_estoque_codigo_material ON korva_mat.estoque (codigo_material);
CREATE INDEX ix_historico_bloqueio_material_material
    ON korva_mat.historico_bloqueio_material (codigo_material, data);
