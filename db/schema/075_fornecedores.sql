-- The suite's suppliers (kept by its purchasing module; read here) and the
-- suppliers that serve each material group, which new items inherit.

CREATE TABLE IF NOT EXISTS korva_mat.fornecedor (
    codigo_fornecedor numeric(8)   NOT NULL,
    razao_social      varchar(100) NOT NULL,
    nome_fantasia     varchar(100),
    cgc               varchar(14),
    cidade            varchar(60),
    fax               varchar(20),
    fone              varchar(20),
    id_entidade       numeric,
    CONSTRAINT pk_fornecedor PRIMARY KEY (codigo_fornecedor),
    CONSTRAINT fk_fornecedor_entidade FOREIGN KEY (id_entidade)
        REFERENCES korva_ven.entidade (id_entidade)
);
CREATE INDEX IF NOT EXISTS ix_fornecedor_entidade ON korva_mat.fornecedor (id_entidade);
SELECT korva.declara_direitos('korva_mat.fornecedor', 'administrador');

-- A group's code change carries over; deleting a group takes its suppliers.
CREATE TABLE IF NOT EXISTS korva_mat.grupo_fornecedor (
    codigo_familia    numeric(6) NOT NULL,
    codigo_grupo      numeric(6) NOT NULL,
    codigo_fornecedor numeric(8) NOT NULL,
    CONSTRAINT pk_grupo_fornecedor PRIMARY KEY (codigo_familia, codigo_grupo, codigo_fornecedor),
    CONSTRAINT fk_grupo_fornecedor_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES korva_mat.grupo (codigo_familia, codigo_grupo)
        ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT fk_grupo_fornecedor_fornecedor FOREIGN KEY (codigo_fornecedor)
        REFERENCES korva_mat.fornecedor (codigo_fornecedor)
);
CREATE INDEX IF NOT EXISTS ix_grupo_fornecedor_fornecedor
    ON korva_mat.grupo_fornecedor (codigo_fornecedor);
SELECT korva.declara_direitos('korva_mat.grupo_fornecedor', 'cadastro');
