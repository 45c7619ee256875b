-- What the copy of an item writes besides the item, its product and the lists
-- that already have a home: the product's traceability composition, similar
-- products, certificate composition, nutrition table and similar pallet
-- products, with their sequences. The product window's lists over them come
-- later; their columns are the ones those lists read and write.

CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_composicao START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_produto_pcp START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_cota_venda_produto START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_composicao_rastreabilidade START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_grupo_produto START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_composicao_certificado START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_tabela_nutricional START 1000;
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_produto_similar_pallet START 1000;

-- The composition list writes these beside the component and its weight share.
ALTER TABLE korva_ven.composicao ADD COLUMN IF NOT EXISTS codigo_almoxarifado   numeric;
ALTER TABLE korva_ven.composicao ADD COLUMN IF NOT EXISTS baixa_estoque         numeric(1);
ALTER TABLE korva_ven.composicao ADD COLUMN IF NOT EXISTS bonificado            numeric(1);
ALTER TABLE korva_ven.composicao ADD COLUMN IF NOT EXISTS percentual_financeiro numeric(7,3);

-- The products a product is traced back to.
CREATE TABLE IF NOT EXISTS korva_ven.composicao_rastreabilidade (
    id_composicao_rastreabilidade numeric NOT NULL
        DEFAULT nextval('korva_ven.sq_composicao_rastreabilidade'),
    sequencial_produto            numeric NOT NULL,
    sequencial_produto_filho      numeric NOT NULL,
    CONSTRAINT pk_composicao_rastreabilidade PRIMARY KEY (id_composicao_rastreabilidade),
    CONSTRAINT fk_composicao_rastreabilidade_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE,
    CONSTRAINT fk_composicao_rastreabilidade_filho FOREIGN KEY (sequencial_produto_filho)
        REFERENCES korva_ven.produto (sequencial_produto)
);
CREATE INDEX IF NOT EXISTS ix_composicao_rastreabilidade_produto
    ON korva_ven.composicao_rastreabilidade (sequencial_produto);
CREATE INDEX IF NOT EXISTS ix_composicao_rastreabilidade_filho
    ON korva_ven.composicao_rastreabilidade (sequencial_produto_filho);
SELECT korva.declara_direitos('korva_ven.composicao_rastreabilidade', 'cadastro');

-- Products that may replace a product.
CREATE TABLE IF NOT EXISTS korva_ven.grupo_produto (
    id_grupo_produto    numeric NOT NULL DEFAULT nextval('korva_ven.sq_grupo_produto'),
    sequencial_produto  numeric NOT NULL,
    produto_substituido numeric,
    CONSTRAINT pk_grupo_produto PRIMARY KEY (id_grupo_produto),
    CONSTRAINT fk_grupo_produto_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE,
    CONSTRAINT fk_grupo_produto_substituido FOREIGN KEY (produto_substituido)
        REFERENCES korva_ven.produto (sequencial_produto)
);
CREATE INDEX IF NOT EXISTS ix_grupo_produto_produto ON korva_ven.grupo_produto (sequencial_produto);
CREATE INDEX IF NOT EXISTS ix_grupo_produto_substituido
    ON korva_ven.grupo_produto (produto_substituido);
SELECT korva.declara_direitos('korva_ven.grupo_produto', 'cadastro');

-- What the sanitary certificate and the transit guide say the product holds.
CREATE TABLE IF NOT EXISTS korva_ven.composicao_certificado (
    id_composicao_certificado numeric NOT NULL
        DEFAULT nextval('korva_ven.sq_composicao_certificado'),
    sequencial_produto        numeric NOT NULL,
    descricao                 varchar(200),
    quantidade                numeric(15,2),
    percentual                numeric(5,2),
    CONSTRAINT pk_composicao_certificado PRIMARY KEY (id_composicao_certificado),
    CONSTRAINT fk_composicao_certificado_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_composicao_certificado_produto
    ON korva_ven.composicao_certificado (sequencial_produto);
SELECT korva.declara_direitos('korva_ven.composicao_certificado', 'cadastro');

-- The nutrition facts, one numbered line each.
CREATE TABLE IF NOT EXISTS korva_ven.tabela_nutricional (
    id_tabela_nutricional numeric NOT NULL DEFAULT nextval('korva_ven.sq_tabela_nutricional'),
    sequencial_produto    numeric NOT NULL,
    codigo                numeric,
    descricao             varchar(200),
    quantidade            varchar(50),
    percentual_diario     varchar(50),
    CONSTRAINT pk_tabela_nutricional PRIMARY KEY (id_tabela_nutricional),
    CONSTRAINT fk_tabela_nutricional_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS ix_tabela_nutricional_produto
    ON korva_ven.tabela_nutricional (sequencial_produto);
SELECT korva.declara_direitos('korva_ven.tabela_nutricional', 'cadastro');

-- Products that may share a pallet with a product.
CREATE TABLE IF NOT EXISTS korva_ven.produto_similar_pallet (
    id_produto_similar_pallet numeric NOT NULL
        DEFAULT nextval('korva_ven.sq_produto_similar_pallet'),
    sequencial_produto        numeric NOT NULL,
    sequencial_produto_filho  numeric NOT NULL,
    CONSTRAINT pk_produto_similar_pallet PRIMARY KEY (id_produto_similar_pallet),
    CONSTRAINT fk_produto_similar_pallet_produto FOREIGN KEY (sequencial_produto)
        REFERENCES korva_ven.produto (sequencial_produto) ON DELETE CASCADE,
    CONSTRAINT fk_produto_similar_pallet_filho FOREIGN KEY (sequencial_produto_filho)
        REFERENCES korva_ven.produto (sequencial_produto)
);
CREATE INDEX IF NOT EXISTS ix_produto_similar_pallet_produto
    ON korva_ven.produto_similar_pallet (sequencial_produto);
CREATE INDEX IF NOT EXISTS ix_produto_similar_pallet_filho
    ON korva_ven.produto_similar_pallet (sequencial_produto_filho);
SELECT korva.declara_direitos('korva_ven.produto_similar_pallet', 'cadastro');

