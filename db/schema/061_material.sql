-- The items of the registry (materials 'M', products 'P', services 'S'), their
-- sales products, their settings per warehouse and their blocking history.

-- Item codes start above the demo's fixed codes.
CREATE SEQUENCE korva_mat.sq_codigo_material START 10000;
CREATE SEQUENCE korva_mat.sq_historico_bloqueio_material START 1000;
CREATE SEQUENCE korva_ven.sq_produto START 10000;

CREATE TABLE korva_mat.material (
    codigo_material               numeric(10)   NOT NULL,
    codigo_grupo                  numeric(6),
    codigo_familia                numeric(6),
    codigo_marca                  numeric(10),
    codigo_identificacao          numeric(4),
    codigo_unidade_medida         varchar(6),
    nome                          varchar(100)  NOT NULL,
    abc                           varchar(1),
    xyz                           varchar(1),
    enderecamento                 varchar(50),
    codigo_barra                  varchar(20),
    padrao_codigo_barra           varchar(2),
    estoque_minimo                numeric(15,4),
    estoque_maximo                numeric(15,4),
    periodo_utilizacao            varchar(1),
    lead_time                     numeric(5),
    agendamento_compra            numeric,
    aplicacao_direta              numeric(1),
    consumo_abc                   numeric,
    valor_relativo                numeric,
    valor_acumulado               numeric,
    quantidade_acumulada          numeric,
    perc_ind_quantidade           numeric,
    perc_ind_valor                numeric,
    per_acu_quantidade            numeric,
    per_acu_valor                 numeric,
    ultima_conferencia            timestamp(0),
    preco_revenda                 numeric(15,4),
    tipo_produto                  varchar(2),
    codigo_antigo                 varchar(20),
    reducao_icms                  numeric(5,2),
    classificacao_fiscal          varchar(10),
    sequencial_parametros         numeric,
    codigo_almoxarifado           numeric(6),
    tipo_material                 varchar(1)    NOT NULL DEFAULT 'M',
    forma_compra                  varchar(2),
    permitir_alteracao_compra     varchar(1),
    minimo_participante           numeric(3),
    observacao                    varchar(2000),
    preco_vista                   numeric(15,4),
    preco_prazo                   numeric(15,4),
    preco_atacado                 numeric(15,4),
    id_layout_exp                 numeric,
    custo_mercado                 numeric(18,5),
    peso_liquido                  numeric(12,3),
    peso_bruto                    numeric(12,3),
    composicao1                   varchar(200),
    composicao2                   varchar(200),
    composicao3                   varchar(200),
    razao_social_fabricante       varchar(100),
    cgc_fabricante                varchar(20),
    pais_origem                   varchar(60),
    arquivo1                      varchar(255),
    arquivo2                      varchar(255),
    arquivo3                      varchar(255),
    arquivo4                      varchar(255),
    arquivo5                      varchar(255),
    largura                       numeric(12,2),
    utiliza_lote_validade         varchar(1),
    id_classif_pis_cofins         numeric,
    id_classificacao_cofins       numeric,
    tipo_devolucao_default        numeric,
    durabilidade_epi              numeric(5),
    tipo_validacao_durabilidade   varchar(1),
    lote_economico                numeric(15,4),
    id_classificacao_fiscal       numeric,
    sequencial_grupo_icms         numeric,
    habilita_faturamento          numeric(1),
    id_tipo_item_efd              numeric,
    id_genero_item                numeric,
    id_classificacao_item_nfe     numeric,
    codigo_ex_ipi                 varchar(3),
    codigo_lst                    varchar(10),
    aliquota_icms_interno         numeric(5,2),
    destaca_ipi_base_calculo_icms numeric(1),
    -- The code has 9 characters; the length rule and its message are the
    -- client's, so a wrong length must reach it rather than fail here.
    codigo_produto_anp            varchar(20),
    anp_percentual_mixgn          numeric(7,4),
    descricao_produto_anp         varchar(95),
    papel_imune                   numeric(1),
    numero_recopi                 varchar(20),
    quantidade_servico            varchar(1),
    tipo_servico                  varchar(1),
    id_codigo_atividade           numeric,
    id_grupo_picking              numeric,
    -- Carried over by the copy of an item.
    codigo_situacao_tributaria    varchar(3),
    usuario_visto                 varchar(128),
    tempo_requisicao_material     numeric,
    antigo_preco_vista            numeric(15,4),
    antigo_preco_prazo            numeric(15,4),
    antigo_preco_atacado          numeric(15,4),
    antigo_custo_mercado          numeric(18,5),
    ncm                           varchar(10),
    controla_cota_consumo         numeric(1)    DEFAULT 0,
    -- 'D' active, 'B' blocked: moved only by the blocking history (trigger below).
    situacao                      varchar(1)    NOT NULL DEFAULT 'D',
    -- Filled by the audit trigger.
    data_criacao                  timestamp(0),
    usuario_criacao               varchar(128),
    data_alteracao                timestamp(0),
    usuario_alteracao             varchar(128),
    CONSTRAINT pk_material PRIMARY KEY (codigo_material),
    CONSTRAINT fk_material_familia FOREIGN KEY (codigo_familia)
        REFERENCES korva_mat.familia (codigo_familia),
    CONSTRAINT fk_material_grupo FOREIGN KEY (codigo_familia, codigo_grupo)
        REFERENCES korva_mat.grupo (codigo_familia, codigo_grupo) ON UPDATE CASCADE,
    CONSTRAINT fk_material_marca FOREIGN KEY (codigo_marca)
        REFERENCES korva_mat.marca (codigo_marca),
    CONSTRAINT fk_material_identificacao FOREIGN KEY (codigo_identificacao)
        REFERENCES korva_mat.identificacao (codigo_identificacao),
    CONSTRAINT fk_material_unidade_medida FOREIGN KEY (codigo_unidade_medida)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE,
    CONSTRAINT fk_material_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_material_layout_exp FOREIGN KEY (id_layout_exp)
        REFERENCES korva_ven.layout_exp (id_layout_exp),
    CONSTRAINT fk_material_classificacao_pis_cofins FOREIGN KEY (id_classif_pis_cofins)
        REFERENCES korva_fis.classificacao_pis_cofins (id_classificacao_pis_cofins),
    CONSTRAINT fk_material_classificacao_cofins FOREIGN KEY (id_classificacao_cofins)
        REFERENCES korva_fis.classificacao_cofins (id_classificacao_cofins),
    CONSTRAINT fk_material_tipo_devolucao FOREIGN KEY (tipo_devolucao_default)
        REFERENCES korva_mat.tipo_devolucao (id_tipo_devolucao),
    CONSTRAINT fk_material_classificacao_fiscal FOREIGN KEY (id_classificacao_fiscal)
        REFERENCES korva_fis.classificacao_fiscal (id_classificacao_fiscal),
    CONSTRAINT fk_material_grupo_icms FOREIGN KEY (sequencial_grupo_icms)
        REFERENCES korva_ven.grupo_icms (sequencial_grupo_icms),
    CONSTRAINT fk_material_tipo_item_efd FOREIGN KEY (id_tipo_item_efd)
        REFERENCES korva_fis.tipo_item_efd (id_tipo_item_efd),
    CONSTRAINT fk_material_genero_item FOREIGN KEY (id_genero_item)
        REFERENCES korva_fis.genero_item (id_genero_item),
    CONSTRAINT fk_material_classificacao_item_nfe FOREIGN KEY (id_classificacao_item_nfe)
        REFERENCES korva_fis.classificacao_item_nfe (id_classificacao_item_nfe),
    CONSTRAINT fk_material_codigo_atividade FOREIGN KEY (id_codigo_atividade)
        REFERENCES korva_mat.codigo_atividade (id_codigo_atividade),
    CONSTRAINT fk_material_grupo_picking FOREIGN KEY (id_grupo_picking)
        REFERENCES korva_ven.grupo_picking (id_grupo_picking),
    CONSTRAINT fk_material_situacao_tributaria FOREIGN KEY (codigo_situacao_tributaria)
        REFERENCES korva_fis.situacao_tributaria (codigo_situacao_tributaria),
    CONSTRAINT ck_material_tipo_material CHECK (tipo_material IN ('M', 'P', 'S')),
    CONSTRAINT ck_material_situacao CHECK (situacao IN ('D', 'B'))
);

-- Sales products of an item (the product registry completes the columns).
CREATE TABLE korva_ven.produto (
    sequencial_produto            numeric       NOT NULL DEFAULT nextval('korva_ven.sq_produto'),
    codigo_produto                varchar(20)   NOT NULL,
    codigo_material               numeric(10)   NOT NULL,
    descricao                     varchar(100),
    descricao_faturamento         varchar(60),
    codigo_barra                  varchar(20),
    padrao_codigo_barra           varchar(2),
    id_classificacao_fiscal       numeric,
    classificacao_fiscal          varchar(10),
    codigo_unidade_medida         varchar(6),
    principal                     numeric(1)    DEFAULT 0,
    tipo                          varchar(2),
    situacao                      numeric(1)    DEFAULT 0,
    sequencial_linha              numeric,
    sequencial_grupo_icms         numeric,
    codigo_situacao_tributaria    varchar(3),
    codigo_almoxarifado           numeric(6),
    aliquota_icms                 numeric(5,2),
    aliquota_ipi                  numeric(5,2)  DEFAULT 0,
    tributa_ipi                   numeric(1)    DEFAULT 0,
    destaca_ipi_base_calculo_icms numeric(1)    DEFAULT 0,
    peso_bruto                    numeric(12,3),
    peso_liquido                  numeric(12,3),
    quantidade_caixa              numeric(10)   DEFAULT 1,
    data_criacao                  timestamp(0),
    usuario_criacao               varchar(128),
    data_alteracao                timestamp(0),
    usuario_alteracao             varchar(128),
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto),
    CONSTRAINT uk_produto_codigo_produto UNIQUE (codigo_produto),
    CONSTRAINT fk_produto_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material),
    CONSTRAINT fk_produto_classificacao_fiscal FOREIGN KEY (id_classificacao_fiscal)
        REFERENCES korva_fis.classificacao_fiscal (id_classificacao_fiscal),
    CONSTRAINT fk_produto_unidade_medida FOREIGN KEY (codigo_unidade_medida)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE,
    CONSTRAINT fk_produto_grupo_icms FOREIGN KEY (sequencial_grupo_icms)
        REFERENCES korva_ven.grupo_icms (sequencial_grupo_icms),
    CONSTRAINT fk_produto_situacao_tributaria FOREIGN KEY (codigo_situacao_tributaria)
        REFERENCES korva_fis.situacao_tributaria (codigo_situacao_tributaria),
    CONSTRAINT fk_produto_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado)
);

-- The item's settings per warehouse.
CREATE TABLE korva_mat.estoque (
    codigo_almoxarifado      numeric(6)    NOT NULL,
    codigo_material          numeric(10)   NOT NULL,
    id_endereco_almoxarifado numeric,
    ativo                    numeric(1)    DEFAULT 1,
    codigo_unidade_medida    varchar(6),
    estoque_minimo           numeric(15,4) DEFAULT 0,
    estoque_maximo           numeric(15,4) DEFAULT 0,
    codigo_identificacao     numeric(4),
    xyz                      varchar(1),
    CONSTRAINT pk_estoque PRIMARY KEY (codigo_almoxarifado, codigo_material),
    CONSTRAINT fk_estoque_almoxarifado FOREIGN KEY (codigo_almoxarifado)
        REFERENCES korva_mat.almoxarifado (codigo_almoxarifado),
    CONSTRAINT fk_estoque_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material),
    CONSTRAINT fk_estoque_endereco_almoxarifado FOREIGN KEY (id_endereco_almoxarifado)
        REFERENCES korva_mat.endereco_almoxarifado (id_endereco_almoxarifado),
    CONSTRAINT fk_estoque_unidade_medida FOREIGN KEY (codigo_unidade_medida)
        REFERENCES korva_mat.unidade_medida (codigo_unidade_medida) ON UPDATE CASCADE,
    CONSTRAINT fk_estoque_identificacao FOREIGN KEY (codigo_identificacao)
        REFERENCES korva_mat.identificacao (codigo_identificacao)
);

-- Blocking and unblocking of an item, with the reason. The history belongs to
-- the item and goes with it.
CREATE TABLE korva_mat.historico_bloqueio_material (
    id_historico_bloqueio_material numeric      NOT NULL DEFAULT nextval('korva_mat.sq_historico_bloqueio_material'),
    codigo_material                numeric(10)  NOT NULL,
    data                           timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    motivo                         varchar(100),
    tipo                           varchar(1)   NOT NULL,
    usuario                        varchar(128) NOT NULL DEFAULT upper(session_user),
    id_motivo_bloqueio_material    numeric,
    CONSTRAINT pk_historico_bloqueio_material PRIMARY KEY (id_historico_bloqueio_material),
    CONSTRAINT fk_historico_bloqueio_material_material FOREIGN KEY (codigo_material)
        REFERENCES korva_mat.material (codigo_material) ON DELETE CASCADE,
    CONSTRAINT fk_historico_bloqueio_material_motivo FOREIGN KEY (id_motivo_bloqueio_material)
        REFERENCES korva_mat.motivo_bloqueio_material (id_motivo_bloqueio_material),
    CONSTRAINT ck_historico_bloqueio_material_tipo CHECK (tipo IN ('B', 'D'))
);

-- Audit columns of a registry row: creation kept from the insert, change set on
-- every update. Corrections made in replication mode are not a user's change.
CREATE OR REPLACE FUNCTION korva.preenche_auditoria()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        NEW.data_criacao := localtimestamp(0);
        NEW.usuario_criacao := upper(session_user);
    ELSE
        NEW.data_criacao := OLD.data_criacao;
        NEW.usuario_criacao := OLD.usuario_criacao;
        IF korva.pkg_rpl_replication_mode() = 'N' THEN
            NEW.data_alteracao := localtimestamp(0);
            NEW.usuario_alteracao := upper(session_user);
        END IF;
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER tg_material_auditoria
    BEFORE INSERT OR UPDATE ON korva_mat.material
    FOR EACH ROW EXECUTE FUNCTION korva.preenche_auditoria();

CREATE TRIGGER tg_produto_auditoria
    BEFORE INSERT OR UPDATE ON korva_ven.produto
    FOR EACH ROW EXECUTE FUNCTION korva.preenche_auditoria();

-- A history row is what blocks or unblocks the item.
CREATE OR REPLACE FUNCTION korva_mat.historico_bloqueio_material_situacao()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    UPDATE korva_mat.material m
       SET situacao = NEW.tipo
     WHERE m.codigo_material = NEW.codigo_material
       AND m.situacao IS DISTINCT FROM NEW.tipo;
    RETURN NULL;
END
$$;

CREATE TRIGGER tg_historico_bloqueio_material_situacao
    AFTER INSERT ON korva_mat.historico_bloqueio_material
    FOR EACH ROW EXECUTE FUNCTION korva_mat.historico_bloqueio_material_situacao();

