-- Families: the codes a family proposes to its new materials.
--
-- A family's line may be 0 ("no line", what an unknown line code stores), so
-- the line carries no foreign key; a trigger on the lines keeps what the key
-- kept: a line a family uses cannot be deleted, and a changed line key follows
-- to its families. Identification and brand codes are typed by users: a
-- changed code follows to the families that use it.

ALTER TABLE korva_mat.familia DROP CONSTRAINT IF EXISTS fk_familia_linha;
CREATE INDEX IF NOT EXISTS ix_familia_linha ON korva_mat.familia (sequencial_linha);

ALTER TABLE korva_mat.familia DROP CONSTRAINT IF EXISTS fk_familia_identificacao;
ALTER TABLE korva_mat.familia
    ADD CONSTRAINT fk_familia_identificacao FOREIGN KEY (codigo_identificacao)
        REFERENCES korva_mat.identificacao (codigo_identificacao) ON UPDATE CASCADE;

ALTER TABLE korva_mat.familia DROP CONSTRAINT IF EXISTS fk_familia_marca;
ALTER TABLE korva_mat.familia
    ADD CONSTRAINT fk_familia_marca FOREIGN KEY (codigo_marca)
        REFERENCES korva_mat.marca (codigo_marca) ON UPDATE CASCADE;

-- Refused as a foreign key would refuse it, so the user reads the suite's
-- message for a record still in use.
CREATE OR REPLACE FUNCTION korva_mat.familia_linha_em_uso()
    RETURNS trigger
    LANGUAGE plpgsql
AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        IF EXISTS (SELECT 1 FROM korva_mat.familia f WHERE f.sequencial_linha = OLD.sequencial_linha) THEN
            RAISE EXCEPTION USING
                ERRCODE = 'foreign_key_violation',
                MESSAGE = 'update or delete on table "linha" violates foreign key constraint '
                          '"fk_familia_linha" on table "familia"',
                DETAIL = format('Key (sequencial_linha)=(%s) is still referenced from table "familia".',
                                OLD.sequencial_linha);
        END IF;
        RETURN OLD;
    END IF;
    IF NEW.sequencial_linha IS DISTINCT FROM OLD.sequencial_linha THEN
        UPDATE korva_mat.familia
           SET sequencial_linha = NEW.sequencial_linha
         WHERE sequencial_linha = OLD.sequencial_linha;
    END IF;
    RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS tg_linha_familia_em_uso ON korva_ven.linha;
CREATE TRIGGER tg_linha_familia_em_uso
    AFTER DELETE OR UPDATE OF sequencial_linha ON korva_ven.linha
    FOR EACH ROW EXECUTE FUNCTION korva_mat.familia_linha_em_uso();
